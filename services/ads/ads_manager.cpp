#include "services/ads/ads_manager.h"

#include <string>

#include "engine/engine.h"
#include "game/trace.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/user_data_manager.h"
#include "services/ads/action_watch_video.h"
#include "services/ads/mediation_ads.h"

namespace services {

namespace {
// The wrapper lives on the boot scene's GameController; a game opened
// straight into a later scene has none, and its breaks pass without adverts.
MediationAds* Wrapper() {
  MediationAds* m = MediationAds::Instance();
  if (!m) {
    struct Warned {
      bool done = false;
    };
    Warned& w = engine::Engine::current().store().get<Warned>();
    if (!w.done) engine::log_warning("AdsManager: no advert wrapper (MediationAds) is running; no adverts are shown");
    w.done = true;
  }
  return m;
}
}  // namespace

AdsManager& AdsManager::instance() { return *Instance(); }

void AdsManager::awake() {
  AdsManager* existing = Existing();
  if (existing && existing != this) {
    engine::destroy(&game_object());
    return;
  }
  Register(this);
  engine::dont_destroy_on_load(game_object());
  UserDataManager& m = UserDataManager::Instance();
  // A record already in memory may hold changes not saved yet; it is not read again.
  if (!m.userData) {
    m.InitDesEncrypt(GlobalConstants::DesKey());
    m.Load();
  }
}

void AdsManager::on_application_pause(bool paused) {
  if (paused && Existing() == this && UserDataManager::Instance().userData) UserDataManager::Instance().Save();
}

void AdsManager::on_application_quit() {
  if (Existing() == this && UserDataManager::Instance().userData) UserDataManager::Instance().Save();
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, std::string_view position, bool /*ignore_ads_interval*/) {
  game::Trace::Event("advert_requested", {{"kind", "interstitial"}, {"placement", position}});
  if (UserDataManager::Instance().GetService().RemoveAds) {
    if (actionDone) actionDone();
    return;
  }
  MediationAds* m = Wrapper();
  if (!m) {
    if (actionDone) actionDone();
    return;
  }
  m->ShowInterstitial(false, "other", [done = std::move(actionDone)] {
    if (done) done();
  });
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, std::string_view position) {
  game::Trace::Event("advert_requested", {{"kind", "rewarded"}, {"placement", position}});
  MediationAds* m = Wrapper();
  if (!m) return;
  const std::string level = std::to_string(UserDataManager::Instance().GetService().Level_Last_Play);
  m->ShowVideoReward(
      [done = std::move(actionDone)] {
        if (done) done();
      },
      [] {}, [] {}, ActionWatchVideo::None, level);
}

void AdsManager::ShowBanner() {
  if (MediationAds* m = Wrapper()) m->ShowBanner();
}

}  // namespace services
