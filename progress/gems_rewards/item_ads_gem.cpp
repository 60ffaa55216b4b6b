#include "progress/gems_rewards/item_ads_gem.h"

#include "engine/engine.h"
#include "engine/trace.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/user_data/user_data_manager.h"
#include "progress/game_manager/game_play_screen.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/event_log_controller.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->set_active(on);
}
}  // namespace

void itemAdsGem::TraceReward(int slot, int gems, int from, int to, int balance) {
  game::Trace::Event("ladder_reward", {{"slot", slot}, {"gems", gems}, {"from", from}, {"to", to}, {"balance", balance}});
}

void itemAdsGem::Init() {
  const int k = UserDataManager::Instance().GetService().Count_Ads_Gem;
  Show(imgClaimed, id < k);
  Show(imgSelected, id == k);
}

void itemAdsGem::ClickAds() {
  engine::Ref<itemAdsGem> self(this);
  services::AdsManager::instance().ShowRewardVideo(
      [self] {
        itemAdsGem* me = self.get();
        if (!me) return;
        UserData& d = UserDataManager::Instance().GetService();
        GamePlayScreen* gpm = GamePlayScreen::Current();
        const int old = d.Gem;
        AddGems(d, me->countGem);
        if (gpm) {
          if (engine::UIText* t = gpm->GemText()) gpm->AnimateNum(old, d.Gem, *t, 0.5f);
          if (engine::GameObject* icon = me->imgIconGem.get()) gpm->CreatFlyGem(ItemFly::UIPoint(*icon));
        }
        const int k = d.Count_Ads_Gem;
        d.Count_Ads_Gem = k < 7 ? k + 1 : 0;
        TraceReward(me->id, me->countGem, k, d.Count_Ads_Gem, d.Gem);
        if (gpm)
          for (auto& slot : gpm->AdsGemSlots())
            if (itemAdsGem* s = slot.get()) s->Init();
        if (d.Count_Ads_Gem == 0 && engine::prefs().get_int("Feature_selected_End_7_Ads_Gem", 0) == 0) {
          engine::prefs().set_int("Feature_selected_End_7_Ads_Gem", 1);
          services::EventLogController::instance()->LogEventCPA(services::ML_EVENT_TYPE::Feature_selected_End_7_Ads_Gem);
        }
        UserDataManager::Instance().Save();
        game::Trace::Event("record_saved", {{"after", "free_gem_slot"}});
        if (me->onRewarded) me->onRewarded(d.Count_Ads_Gem);
      },
      "ads_free_gem");
}
