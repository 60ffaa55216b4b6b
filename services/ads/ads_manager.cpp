#include "services/ads/ads_manager.h"

#include "engine/engine.h"
#include "game/trace.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/user_data_manager.h"

namespace services {

AdsManager& AdsManager::instance() { return *Instance(); }

void AdsManager::awake() {
  Register(this);
  engine::dont_destroy_on_load(game_object());
  grantRewards = engine::settings().get_bool("ads.stand_in_grants_rewards", true);
  UserDataManager& m = UserDataManager::Instance();
  if (!m.userData) {
    m.InitDesEncrypt(GlobalConstants::DesKey());
    m.Load();
  }
}

void AdsManager::on_application_pause(bool paused) {
  if (paused && UserDataManager::Instance().userData) UserDataManager::Instance().Save();
}

void AdsManager::on_application_quit() {
  if (UserDataManager::Instance().userData) UserDataManager::Instance().Save();
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, std::string_view position, bool) {
  const bool removed = UserDataManager::Instance().GetService().RemoveAds;
  game::Trace::Event("advert_requested", {{"kind", "interstitial"}, {"placement", position}, {"shown", false}});
  if (removed) engine::log_info("Adverts are off for this player");
  if (actionDone) actionDone();
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, std::string_view position) {
  game::Trace::Event("advert_requested", {{"kind", "rewarded"}, {"placement", position}, {"granted", grantRewards}});
  if (grantRewards && actionDone) actionDone();
}

}  // namespace services
