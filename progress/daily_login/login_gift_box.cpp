#include "progress/daily_login/login_gift_box.h"

#include "engine/engine.h"
#include "progress/daily_login/login_gift.h"
#include "progress/gems_rewards/open_box.h"

namespace progress {

int LoginGiftBox::TakenThisWeek() {
  const int next = LoginGift::NextDay();
  // NextDay is 0 both before day 1 and after day 7; a gift taken today tells them apart.
  return next == 0 && LoginGift::TakenToday() ? 7 : next;
}

void LoginGiftBox::Refresh() {
  const int taken = TakenThisWeek();
  const bool due = !LoginGift::TakenToday();
  for (int i = 0; i < 7; ++i) {
    DayTile& t = days[static_cast<size_t>(i)];
    const bool is_taken = i < taken;
    const bool is_today = due && i == taken;
    if (engine::UIImage* f = t.frame.get()) f->color = is_taken ? colorTaken : (is_today ? colorToday : colorLater);
    if (engine::GameObject* g = t.claimed.get()) g->set_active(is_taken);
    if (engine::GameObject* g = t.today.get()) g->set_active(is_today);
  }
  if (engine::UIButton* b = btnClaim.get()) b->interactable = due && claim_ == Claim::Idle;
}

void LoginGiftBox::on_enable() {
  BaseBox::on_enable();
  Refresh();
}

void LoginGiftBox::ClickClaim() {
  if (LoginGift::TakenToday() || claim_ != Claim::Idle || !openReward) return;
  const int gems = LoginGift::NextGems();
  engine::Ref<LoginGiftBox> self(this);
  claim_ = Claim::Opening;
  opening_for_ = 0;
  Refresh();
  openReward(gems, [self, gems](OpenBox& reward) {
    LoginGiftBox* me = self.get();
    if (!me || me->claim_ != Claim::Opening) return;
    reward.InitObject(gems);
    // Taken as soon as the box pays, in the same save as the gems: a double
    // claim pays the single share before its advert.
    reward.onPaid = [] { LoginGift::RecordClaim(); };
    me->reward_ = &reward;
    me->claim_ = Claim::Open;
    me->Refresh();
  });
}

void LoginGiftBox::update() {
  if (claim_ == Claim::Opening) {
    // A box that never comes (its template failed to load) gives the button back.
    opening_for_ += engine::Engine::current().time().unscaled_delta_time();
    if (opening_for_ > 3.0f) {
      claim_ = Claim::Idle;
      Refresh();
    }
    return;
  }
  if (claim_ != Claim::Open) return;
  OpenBox* reward = reward_.get();
  // The box marks the day taken when it pays (onPaid).
  if (reward && !reward->Paid() && reward->game_object().active_in_hierarchy()) return;
  // Paid, or closed unpaid (the gift then stays for later today, and the
  // screen opens again at the next start).
  reward_.reset();
  claim_ = Claim::Idle;
  Refresh();
}

}  // namespace progress
