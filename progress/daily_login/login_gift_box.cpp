#include "progress/daily_login/login_gift_box.h"

#include "framework/popups/box_controller.h"
#include "framework/popups/box_paths.h"
#include "progress/daily_login/login_gift.h"
#include "progress/gems_rewards/open_box.h"

int LoginGiftBox::TakenThisWeek() {
  const int next = LoginGift::NextDay();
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
  if (engine::UIButton* b = btnClaim.get()) b->interactable = due && !reward_.get();
}

void LoginGiftBox::on_enable() {
  BaseBox::on_enable();
  Refresh();
}

void LoginGiftBox::ClickClaim() {
  if (LoginGift::TakenToday() || reward_.get()) return;
  const int gems = LoginGift::NextGems();
  engine::Ref<LoginGiftBox> self(this);
  framework::BoxController::Instance()->GetBoxAsync(
      nullptr,
      [self, gems](framework::BaseBox* box) {
        LoginGiftBox* me = self.get();
        OpenBox* reward = box ? box->game_object().get_component_in_children<OpenBox>(true) : nullptr;
        if (!me || !reward) return;
        reward->InitObject(gems);
        me->reward_ = reward;
        me->pending_ = true;
        me->Refresh();
      },
      [](framework::BaseBox* box) {
        if (box) box->Show();
      },
      framework::BoxPaths::POPUP_REWARD_BASE);
}

void LoginGiftBox::update() {
  if (!pending_) return;
  OpenBox* reward = reward_.get();
  if (!reward) {
    // The reward box went away without paying: the gift stays for later today.
    pending_ = false;
    Refresh();
    return;
  }
  // The reward box pays (once, single or double); the day counts as taken then.
  if (reward->Paid()) {
    LoginGift::RecordClaim();
    reward_.reset();
    pending_ = false;
    Refresh();
  } else if (!reward->game_object().active_in_hierarchy()) {
    reward_.reset();
    pending_ = false;
    Refresh();
  }
}
