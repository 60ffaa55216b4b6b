/*
 * Passes advert requests from game play to the mediation wrapper and makes sure the caller still
 * gets an answer when there is no wrapper. Each request is traced first, then checked, then
 * forwarded with callbacks that tolerate being empty. The same object ties the user record to the
 * app's life: loaded in awake, saved on pause and quit, and skipped when no record is installed.
 */
#include "services/ads/ads_manager.h"

#include <string>

#include "engine/engine.h"
#include "engine/trace.h"
#include "engine/service_table.h"
#include "services/ads/action_watch_video.h"
#include "services/ads/advert_record.h"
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
    // The flag sits in the engine's store, not in a static, so a new engine in the same process
    // warns again.
    Warned& w = engine::Engine::current().store().get<Warned>();
    if (!w.done) engine::log_warning("AdsManager: no advert wrapper (MediationAds) is running; no adverts are shown");
    w.done = true;
  }
  return m;
}
}  // namespace

std::shared_ptr<AdvertRecord> advert_record() { return engine::service_table().get<AdvertRecord>(); }

AdsManager& AdsManager::instance() { return *Instance(); }

void AdsManager::awake() {
  AdsManager* existing = Existing();
  if (existing && existing != this) {
    // A duplicate leaves before Register, so it neither replaces the instance nor touches the
    // record.
    engine::destroy(&game_object());
    return;
  }
  Register(this);
  engine::dont_destroy_on_load(game_object());
  if (std::shared_ptr<AdvertRecord> record = advert_record()) record->LoadIfNeeded();
}

void AdsManager::on_application_pause(bool paused) {
  // Only the registered instance saves; a duplicate waiting to be destroyed does not.
  if (paused && Existing() == this)
    if (std::shared_ptr<AdvertRecord> record = advert_record()) record->SaveIfLoaded();
}

void AdsManager::on_application_quit() {
  if (Existing() == this)
    if (std::shared_ptr<AdvertRecord> record = advert_record()) record->SaveIfLoaded();
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, std::string_view position, bool /*ignore_ads_interval*/) {
  // Traced before any check, so the event counts requests, not adverts shown.
  game::Trace::Event("advert_requested", {{"kind", "interstitial"}, {"placement", position}});
  std::shared_ptr<AdvertRecord> record = advert_record();
  // Checked before Wrapper(), so a player without adverts never triggers the missing-wrapper
  // warning. actionDone then runs inside this call, before it returns.
  if (record && record->RemoveAds()) {
    if (actionDone) actionDone();
    return;
  }
  MediationAds* m = Wrapper();
  if (!m) {
    if (actionDone) actionDone();
    return;
  }
  m->ShowInterstitial(false, "other", [done = std::move(actionDone)] {
    // Calling an empty std::function throws, hence the test inside the wrapping lambda.
    if (done) done();
  });
}

// RemoveAds is not consulted here: a player who bought adverts off can still watch one for a
// reward. With no wrapper, notShown runs before the call returns.
void AdsManager::ShowRewardVideo(std::function<void()> actionDone, std::string_view position,
                                 std::function<void()> notShown) {
  game::Trace::Event("advert_requested", {{"kind", "rewarded"}, {"placement", position}});
  MediationAds* m = Wrapper();
  if (!m) {
    if (notShown) notShown();
    return;
  }
  std::shared_ptr<AdvertRecord> record = advert_record();
  // Without a record the level is reported as "0".
  const std::string level = std::to_string(record ? record->LastLevelPlayed() : 0);
  m->ShowVideoReward(
      [done = std::move(actionDone)] {
        if (done) done();
      },
      [none = std::move(notShown)] {
        if (none) none();
      },
      [] {}, ActionWatchVideo::None, level);
}

void AdsManager::ShowBanner() {
  if (MediationAds* m = Wrapper()) m->ShowBanner();
}

}  // namespace services
