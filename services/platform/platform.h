// The table of outside services: every outside SDK or device service the game
// talks to, each with its desktop implementation and its test fake, kept in
// the engine's one service table (engine/core/service_table.h). Each accessor makes
// the desktop implementation when nothing is installed; tests install fakes
// (install_fake_platform, FakeAdvertStack) before the components start.
// Main thread only (the services themselves may be used from their own
// threads as their headers say).
//
//   interface                  desktop                       test fake
//   engine::IHaptics           DesktopHaptics (app vibrator)  FakeHaptics
//   engine::IUnbiasedClock     DesktopUnbiasedClock           FakeUnbiasedClock
//   IPlatformDependencies      DesktopPlatformDependencies    FakePlatformDependencies
//   IPushMessaging             DesktopPushMessaging           FakePushMessaging
//   IRemoteConfigService       DesktopRemoteConfig            FakeRemoteConfig
//   IAnalyticsService          DesktopAnalyticsService        FakeAnalyticsService
//   IAttributionService        DesktopAttributionService      FakeAttributionService
//   ISocialSdk                 DesktopSocialSdk               FakeSocialSdk
//   IMediationSdk              DesktopMediationSdk            FakeMediationSdk
//   IAppOpenNetwork            DesktopAppOpenNetwork          FakeAppOpenNetwork
//   EventLog                   the data folder's event log    (a log in the test's folder)
//   framework::PlatformLink    BootPlatformLink               the same (it only forwards)
#pragma once

#include <memory>

namespace engine {
class Application;
class Engine;
class FakeHaptics;
class FakeUnbiasedClock;
}  // namespace engine

namespace framework {
class IPlatformDependencies;
class IPushMessaging;
}  // namespace framework

namespace services {

using framework::IPlatformDependencies;
using framework::IPushMessaging;
class IRemoteConfigService;
class IAnalyticsService;
class IAttributionService;
class ISocialSdk;
class IMediationSdk;
class IAppOpenNetwork;
class EventLog;
class FakePlatformDependencies;
class FakeRemoteConfig;
class FakePushMessaging;
class FakeAnalyticsService;

// Each accessor makes the desktop implementation when none is installed.
std::shared_ptr<IPlatformDependencies> platform_dependencies();
std::shared_ptr<IRemoteConfigService> remote_config_service();
std::shared_ptr<IPushMessaging> push_messaging();
std::shared_ptr<IAnalyticsService> analytics_service();
std::shared_ptr<IAttributionService> attribution_service();
std::shared_ptr<ISocialSdk> social_sdk();
std::shared_ptr<IMediationSdk> mediation_sdk();
std::shared_ptr<IAppOpenNetwork> app_open_network();
// The local event log the desktop analytics pieces share.
std::shared_ptr<EventLog> event_log();

// The program: registers the desktop implementation of every entry the lower
// layers reach by interface only (the boot's platform check, push messaging
// and PlatformLink), made on first use.
void install_desktop_services();

// Tests: installs a fake of every platform piece and returns them (owned by
// the engine); the boot's PlatformLink is installed too.
struct FakePlatform {
  FakePlatformDependencies* dependencies = nullptr;
  FakeRemoteConfig* remote_config = nullptr;
  FakePushMessaging* push_messaging = nullptr;
  FakeAnalyticsService* analytics = nullptr;
  engine::FakeUnbiasedClock* unbiased_clock = nullptr;
  engine::FakeHaptics* haptics = nullptr;
};
FakePlatform install_fake_platform();

// Desktop reachability: online unless no network interface but loopback is up.
void install_desktop_reachability(engine::Application& app);

}  // namespace services
