/*
 * Runs one slot of a ladder of rewarded videos whose position is kept in the user record as
 * Count_Ads_Gem. ClickAds checks that the slot is due, plays the video and calls Pay, which adds
 * the gems, moves the position on, redraws the screen's slots and saves. A slot stores no state of
 * its own: it compares its id with Position to tell whether it is taken, due or locked.
 */
#include "progress/gems_rewards/item_ads_gem.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/trace.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/user_data/user_data_manager.h"
#include "progress/game_manager/game_play_screen.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/event_log_controller.h"

namespace progress {

namespace {
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->set_active(on);
}
}  // namespace

void itemAdsGem::TraceReward(int slot, int gems, int from, int to, int balance) {
  game::Trace::Event("ladder_reward", {{"slot", slot}, {"gems", gems}, {"from", from}, {"to", to}, {"balance", balance}});
}

int itemAdsGem::Position() {
  // A damaged record must not unlock a slot out of turn.
  return std::clamp(UserDataManager::Instance().GetService().Count_Ads_Gem, 0, kSlots);
}

int itemAdsGem::DueSlot() {
  const int k = Position();
  // Position 3 gives slot 3; position 7 has no slot of its own and gives slot 0.
  return k < kSlots ? k : 0;
}

void itemAdsGem::Init() {
  const int k = Position();
  Show(imgClaimed, id < k);
  Show(imgSelected, id == k);
  Show(imgLocked, id > k);
}

void itemAdsGem::ClickAds() {
  if (id != Position()) return;  // taken or not yet due
  engine::Ref<itemAdsGem> self(this);
  services::AdsManager::instance().ShowRewardVideo(
      [self] {
        itemAdsGem* me = self.get();
        if (!me) return;
        // Another advert may have paid this slot while this one played.
        if (me->id != Position()) {
          engine::log_warning(engine::cat("Free gems: slot ", me->id + 1, " is no longer due; nothing paid"));
          return;
        }
        me->Pay();
      },
      "ads_free_gem",
      [] {
        if (GamePlayScreen* screen = GamePlayScreen::Current()) screen->ShowNoVideoNotice();
      });
}

void itemAdsGem::Pay() {
  UserData& d = UserDataManager::Instance().GetService();
  GamePlayScreen* gpm = GamePlayScreen::Current();
  // Read before AddGems, so the label can count up from the old balance to the new one.
  const int old = d.Gem;
  AddGems(d, countGem);
  if (gpm) {
    if (engine::UIText* t = gpm->GemText()) gpm->AnimateNum(old, d.Gem, *t, 0.5f);
    if (engine::GameObject* icon = imgIconGem.get()) gpm->CreatFlyGem(ItemFly::UIPoint(*icon));
  }
  const int k = Position();
  // A full ladder starts a new round with this (first) slot, which is taken now.
  const bool new_round = k == kSlots;
  // From 6 the position becomes 7, a full ladder; from 7 it becomes 1, because slot 0 of the new
  // round has just been paid.
  d.Count_Ads_Gem = new_round ? 1 : k + 1;
  TraceReward(id, countGem, k, d.Count_Ads_Gem, d.Gem);
  // The slots are redrawn after the position has moved, since Init reads it from the record.
  if (gpm)
    for (auto& slot : gpm->AdsGemSlots())
      if (itemAdsGem* s = slot.get()) s->Init();
  if (new_round && engine::prefs().get_int("Feature_selected_End_7_Ads_Gem", 0) == 0) {
    // The flag is stored along with the event, so later rounds do not log it again.
    engine::prefs().set_int("Feature_selected_End_7_Ads_Gem", 1);
    services::EventLogController::instance()->LogEventCPA(services::ML_EVENT_TYPE::Feature_selected_End_7_Ads_Gem);
  }
  UserDataManager::Instance().Save();
  game::Trace::Event("record_saved", {{"after", "free_gem_slot"}});
  if (onRewarded) onRewarded(d.Count_Ads_Gem);
}

}  // namespace progress
