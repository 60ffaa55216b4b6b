// Fixture of the advert tests: a headless engine with the fake mediation SDK,
// the fake app-open network, fake analytics, attribution and social services,
// a reachability switch and the unbiased clock under the test's control.
// StartAds builds the persistent advert object as the boot scene would.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/service_table.h"
#include "services/ads/app_open_network.h"
#include "services/ads/mediation_sdk.h"
#include "services/platform/platform.h"
#include "services/ads/app_open_ad_controller.h"
#include "services/ads/fake_app_open_network.h"
#include "services/ads/fake_mediation_sdk.h"
#include "services/ads/mediation_ads.h"
#include "engine/service_table.h"
#include "services/analytics/attribution_service.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"
#include "services/analytics/analytics_controller.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"
#include "engine/unbiased_clock.h"
#include "progress/user_data/user_record_links.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

class AdsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Install();
  }
  // Fakes again (after a restart the engine's store starts empty).
  void Install() {
    platform = services::install_fake_platform();
    sdk = std::make_shared<services::FakeMediationSdk>();
    engine::service_table().install<services::IMediationSdk>(sdk);
    app_open = std::make_shared<services::FakeAppOpenNetwork>();
    engine::service_table().install<services::IAppOpenNetwork>(app_open);
    attribution = std::make_shared<services::FakeAttributionService>();
    engine::service_table().install<services::IAttributionService>(attribution);
    social = std::make_shared<services::FakeSocialSdk>();
    engine::service_table().install<services::ISocialSdk>(social);
    eng().app().set_reachability_probe([this] { return online; });
    progress::InstallUserRecordLinks();  // as the program does: the advert facade loads and saves the record through it
    eng().scenes().register_scene("First", [](engine::Engine&) { engine::create_object("FirstSceneThing"); });
    eng().scenes().register_scene("Second", [](engine::Engine&) { engine::create_object("SecondSceneThing"); });
    eng().scenes().load_scene_now("First");
  }

  // The advert object of the boot scene (surviving scene loads), started.
  // With `sdk_up` the SDK reports that it is initialised, which sets up the
  // three formats and requests an interstitial and a rewarded advert.
  services::MediationAds* StartAds(bool sdk_up = true) {
    engine::GameObject* g = engine::create_object("Ads");
    engine::dont_destroy_on_load(*g);
    app_open_ctl = g->add_component<services::AppOpenAdController>();
    ads = g->add_component<services::MediationAds>();
    ads->appOpenAdController = app_open_ctl;
    step();
    ads->Init();
    if (sdk_up) sdk->CompleteInitialization();
    return ads;
  }
  // Both full-screen formats loaded and ready.
  void LoadBoth() {
    sdk->FinishInterstitialLoad(true);
    sdk->FinishRewardedLoad(true);
  }

  // Names of the analytics events sent so far, in order.
  std::vector<std::string> AnalyticsNames() const {
    std::vector<std::string> out;
    for (const auto& e : platform.analytics->events) out.push_back(e.name);
    return out;
  }
  std::vector<std::string> AttributionNames() const {
    std::vector<std::string> out;
    for (const auto& e : attribution->events) out.push_back(e.name);
    return out;
  }
  int CountAnalytics(const std::string& name) const {
    const std::vector<std::string> names = AnalyticsNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  const services::FakeAnalyticsService::Event* LastAnalytics(const std::string& name) const {
    const auto& ev = platform.analytics->events;
    for (auto it = ev.rbegin(); it != ev.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  static std::string Text(const services::AnalyticsParameter& p) {
    const auto* s = std::get_if<std::string>(&p.value);
    return s ? *s : std::string("<not text>");
  }

  services::FakePlatform platform;
  std::shared_ptr<services::FakeMediationSdk> sdk;
  std::shared_ptr<services::FakeAppOpenNetwork> app_open;
  std::shared_ptr<services::FakeAttributionService> attribution;
  std::shared_ptr<services::FakeSocialSdk> social;
  services::MediationAds* ads = nullptr;
  services::AppOpenAdController* app_open_ctl = nullptr;
  bool online = true;
};

}  // namespace testsupport
