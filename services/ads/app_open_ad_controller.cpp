/*
 * Keeps at most one app-open advert and moves it through load, show and reload. Init starts the
 * network and loads an advert whose completion shows it; closing or failing to show loads the next
 * one, which is then held until the app returns to the foreground. Network callbacks capture a raw
 * this together with a weak copy of life_, and do nothing once on_destroy has reset it. Init has
 * to complete before returns to the foreground have an effect.
 */
#include "services/ads/app_open_ad_controller.h"

#include "engine/core/engine.h"
#include "framework/profile/string_helper.h"
#include "framework/profile/use_profile.h"
#include "engine/core/service_table.h"
#include "services/ads/app_open_network.h"
#include "services/ads/mediation_sdk.h"
#include "services/platform/platform.h"
#include "services/platform/platform.h"
#include "engine/core/unbiased_clock.h"

namespace services {

namespace {
std::chrono::system_clock::time_point Now() { return engine::unbiased_clock()->Now(); }
}  // namespace

void AppOpenAdController::Init() {
  // The value already in appOpenUnit is the fallback when the setting is absent.
  appOpenUnit = engine::settings().get_string("ads.app_open_unit", appOpenUnit);
  std::weak_ptr<int> life = life_;
  app_open_network()->Initialize([this, life] {
    if (life.expired()) return;
    engine::log_error("App open ad network initialization complete");
    // The first advert that loads is shown at once.
    LoadAppOpenAd([this] { ShowAppOpenAd(); });
    app_state_subscribed_ = true;
  });
}

// The order matters: the undo functions hold a raw pointer to the advert, so they must run while
// ad_ still keeps it alive. Unsubscribing before Destroy also keeps its events from starting
// another load.
void AppOpenAdController::DropHeldAd() {
  for (auto& undo : ad_unsubscribe_) undo();
  ad_unsubscribe_.clear();
  if (ad_) ad_->Destroy();
  ad_.reset();
}

// The old advert is given up as soon as a load starts, so nothing is available until the new one
// arrives. actionLoadDone runs only on success; a failure is just logged.
void AppOpenAdController::LoadAppOpenAd(std::function<void()> actionLoadDone) {
  DropHeldAd();
  std::weak_ptr<int> life = life_;
  app_open_network()->Load(
      appOpenUnit, ScreenOrientation::Portrait,
      [this, life, done = std::move(actionLoadDone)](std::shared_ptr<IAppOpenAd> ad, std::optional<AdError> error) {
        if (life.expired()) return;
        if (!ad || error) {
          engine::log_error(engine::cat("Failed to load the ad. (reason: ", error ? error->Message : "unknown", ")"));
          return;
        }
        engine::log_info("App open ad loaded");
        // Two loads can overlap, and the earlier one may have filled ad_ since this one began. The
        // later arrival replaces it.
        DropHeldAd();
        ad_ = std::move(ad);
        // An advert loaded at 10:00 can be shown until just before 14:00; at 14:00 exactly
        // IsAdAvailable is false.
        expire_time_ = Now() + kExpiry;
        Subscribe(*ad_);
        // Runs last because ShowAppOpenAd needs the advert and its expiry in place, and the events
        // must be connected before the advert is shown.
        if (done) done();
      });
}

void AppOpenAdController::Subscribe(IAppOpenAd& ad) {
  std::weak_ptr<int> life = life_;
  auto alive = [life] { return !life.expired(); };
  const uint64_t paid = ad.OnAdPaid.Subscribe([alive](const AdValue& v) {
    // The value is in micros: 2000 USD in the log means 0.002 dollars.
    if (alive()) engine::log_info(engine::cat("App open ad paid ", v.Value, " ", v.CurrencyCode, "."));
  });
  const uint64_t impression = ad.OnAdImpressionRecorded.Subscribe([alive] {
    if (alive()) engine::log_info("App open ad recorded an impression.");
  });
  const uint64_t clicked = ad.OnAdClicked.Subscribe([alive] {
    if (alive()) engine::log_info("App open ad was clicked.");
  });
  const uint64_t opened = ad.OnAdFullScreenContentOpened.Subscribe([alive] {
    if (alive()) engine::log_info("App open ad full screen content opened.");
  });
  const uint64_t closed = ad.OnAdFullScreenContentClosed.Subscribe([this, alive] {
    // The null callback means the next advert is held, not shown straight after this one.
    if (alive()) LoadAppOpenAd(nullptr);
  });
  const uint64_t failed = ad.OnAdFullScreenContentFailed.Subscribe([this, alive](const AdError&) {
    if (alive()) LoadAppOpenAd(nullptr);
  });
  IAppOpenAd* p = &ad;
  ad_unsubscribe_.push_back([p, paid, impression, clicked, opened, closed, failed] {
    p->OnAdPaid.Unsubscribe(paid);
    p->OnAdImpressionRecorded.Unsubscribe(impression);
    p->OnAdClicked.Unsubscribe(clicked);
    p->OnAdFullScreenContentOpened.Unsubscribe(opened);
    p->OnAdFullScreenContentClosed.Unsubscribe(closed);
    p->OnAdFullScreenContentFailed.Unsubscribe(failed);
  });
}

bool AppOpenAdController::IsAdAvailable() const { return ad_ && ad_->CanShowAd() && Now() < expire_time_; }

void AppOpenAdController::ShowAppOpenAd() {
  if (framework::UseProfile::GetFlag(framework::StringHelper::REMOVE_ADS, false)) return;
  if (!IsAdAvailable()) {
    // Nothing is shown by this call or when the load ends; the advert only becomes ready for a
    // later one.
    LoadAppOpenAd(nullptr);
    return;
  }
  engine::log_info("Showing app open ad.");
  ad_->Show();
}

void AppOpenAdController::on_application_pause(bool paused) {
  // Back in the foreground: only an advert already at hand is shown.
  if (!app_state_subscribed_ || paused) return;
  // Without this check ShowAppOpenAd would start a load on each return that finds no usable
  // advert.
  if (IsAdAvailable()) ShowAppOpenAd();
}

void AppOpenAdController::on_destroy() {
  app_state_subscribed_ = false;
  // The advert stays with the network; its events no longer reach this component.
  for (auto& undo : ad_unsubscribe_) undo();
  // The undo functions must not outlive the advert they point to, so they are cleared while ad_ is
  // still held.
  ad_unsubscribe_.clear();
  // Start-up and load callbacks still in flight hold a raw this; from here on they find life_
  // expired and return.
  life_.reset();
}

}  // namespace services
