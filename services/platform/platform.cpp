/*
 * Fills the engine's service table with the outside services and hands them out by interface. An
 * accessor passes entry() a factory for its desktop implementation, which the table uses when it
 * holds nothing for that interface, so whatever the program or a test installed earlier wins.
 * install_desktop_services registers factories ahead of use, while install_fake_platform puts in
 * finished objects. Fakes therefore have to go in before the first component asks for a service
 * and keeps the desktop one.
 */
#include "services/platform/platform.h"

#include "engine/core/engine.h"
#include "engine/core/haptics.h"
#include "engine/core/service_table.h"
#include "engine/core/unbiased_clock.h"
#include "services/ads/ad_simulation.h"
#include "services/ads/desktop_app_open_network.h"
#include "services/ads/desktop_mediation_sdk.h"
#include "services/analytics/attribution_service.h"
#include "engine/core/data_folder_files.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"
#include "services/platform/boot_platform_link.h"
#include "services/platform/dependency_check.h"
#include "services/platform/push_messaging.h"
#include "services/remote_config/desktop_remote_config.h"
#include "services/remote_config/fake_remote_config.h"

namespace services {

namespace {
// Derived from the engine's seed without drawing from its sequence, so the
// simulated advert networks do not change what the game's own dice roll.
uint64_t SimulationSeed(uint64_t salt) { return engine::random().seed() * 0x9e3779b97f4a7c15ull ^ salt; }

// Callers name T and leave Make to be deduced, so the entry is looked up under the interface while
// the factory returns the desktop class.
template <class T, class Make>
std::shared_ptr<T> entry(Make&& make) {
  return engine::service_table().get_or<T>(std::forward<Make>(make));
}
}  // namespace

std::shared_ptr<IPlatformDependencies> platform_dependencies() {
  return entry<IPlatformDependencies>([] { return std::make_shared<DesktopPlatformDependencies>(); });
}

// The options are read inside the factory, when the service is made; a setting changed later does
// not reach an existing service.
std::shared_ptr<IRemoteConfigService> remote_config_service() {
  return entry<IRemoteConfigService>(
      [] { return std::make_shared<DesktopRemoteConfig>(DesktopRemoteConfigOptions::FromSettings()); });
}

// Making the desktop object starts its worker thread, so the first call here can do so.
std::shared_ptr<IPushMessaging> push_messaging() {
  return entry<IPushMessaging>([] { return std::make_shared<DesktopPushMessaging>(); });
}

// An empty path is acceptable because DesktopAnalyticsService::append drops its lines when it has
// no file.
std::shared_ptr<IAnalyticsService> analytics_service() {
  return entry<IAnalyticsService>([] {
    return std::make_shared<DesktopAnalyticsService>(
        engine::per_user_file("analytics.event_log", "analytics_events.jsonl", /*empty_allowed=*/true));
  });
}

std::shared_ptr<EventLog> event_log() {
  return entry<EventLog>([] { return std::make_shared<EventLog>(EventLog::DefaultPath()); });
}

// The factory calls event_log(), a second table lookup made while the first is under way. The
// social SDK does the same, so both write to one shared EventLog.
std::shared_ptr<IAttributionService> attribution_service() {
  return entry<IAttributionService>([] { return std::make_shared<DesktopAttributionService>(event_log()); });
}

std::shared_ptr<ISocialSdk> social_sdk() {
  return entry<ISocialSdk>([] { return std::make_shared<DesktopSocialSdk>(event_log()); });
}

std::shared_ptr<IMediationSdk> mediation_sdk() {
  return entry<IMediationSdk>([] {
    auto sim = std::make_shared<AdSimulation>(SimulatedAdSettings::FromEngine(), SimulationSeed(0x6d656469u));
    return std::make_shared<DesktopMediationSdk>(std::move(sim));
  });
}

// The salt differs from the one in mediation_sdk(), so the two simulations get different seeds
// from one engine seed. With an engine seed of 0 the product is 0 and the seed is the salt itself.
std::shared_ptr<IAppOpenNetwork> app_open_network() {
  return entry<IAppOpenNetwork>([] {
    auto sim = std::make_shared<AdSimulation>(SimulatedAdSettings::FromEngine(), SimulationSeed(0x6f70656eu));
    return std::make_shared<DesktopAppOpenNetwork>(std::move(sim));
  });
}

void install_desktop_services() {
  engine::ServiceTable& t = engine::service_table();
  // These are factories, so nothing is built yet. PlatformLink has no accessor above and depends
  // on this registration.
  t.set_default<IPlatformDependencies>([] { return std::make_shared<DesktopPlatformDependencies>(); });
  t.set_default<IPushMessaging>([] { return std::make_shared<DesktopPushMessaging>(); });
  t.set_default<framework::PlatformLink>([] { return std::make_shared<BootPlatformLink>(); });
}

// The attribution, social, mediation and app-open entries are not replaced here; a test that
// reaches them installs its own fakes.
FakePlatform install_fake_platform() {
  engine::ServiceTable& t = engine::service_table();
  auto deps = std::make_shared<FakePlatformDependencies>();
  auto rc = std::make_shared<FakeRemoteConfig>();
  auto push = std::make_shared<FakePushMessaging>();
  auto analytics = std::make_shared<FakeAnalyticsService>();
  auto clock = std::make_shared<engine::FakeUnbiasedClock>();
  auto hap = std::make_shared<engine::FakeHaptics>();
  t.install<IPlatformDependencies>(deps);
  t.install<IRemoteConfigService>(rc);
  t.install<IPushMessaging>(push);
  t.install<IAnalyticsService>(analytics);
  t.install<engine::IUnbiasedClock>(clock);
  t.install<engine::IHaptics>(hap);
  t.install<framework::PlatformLink>(std::make_shared<BootPlatformLink>());
  // Filled by position, so the order must match the fields of FakePlatform. The pointers own
  // nothing and last as long as the installed objects do.
  return {deps.get(), rc.get(), push.get(), analytics.get(), clock.get(), hap.get()};
}

void install_desktop_reachability(engine::Application& app) {
  app.set_reachability_probe([] { return engine::any_network_interface_up(); });
}

}  // namespace services
