// The outside services of the analytics platform and the device (dependency
// check, remote configuration, push messaging, analytics, unbiased clock,
// haptics), one set per engine. A piece nobody installed is made with its
// desktop implementation on first use. Main thread only (the services
// themselves may be used from their own threads as their headers say).
#pragma once

#include <memory>

namespace engine {
class Application;
class Engine;
}  // namespace engine

namespace services {

class IPlatformDependencies;
class IRemoteConfigService;
class IPushMessaging;
class IAnalyticsService;
class IUnbiasedClock;
class IHaptics;
class FakePlatformDependencies;
class FakeRemoteConfig;
class FakePushMessaging;
class FakeAnalyticsService;
class FakeUnbiasedClock;
class FakeHaptics;

struct Platform {
  std::shared_ptr<IPlatformDependencies> dependencies;
  std::shared_ptr<IRemoteConfigService> remote_config;
  std::shared_ptr<IPushMessaging> push_messaging;
  std::shared_ptr<IAnalyticsService> analytics;
  std::shared_ptr<IUnbiasedClock> unbiased_clock;
  std::shared_ptr<IHaptics> haptics;
};

// The current engine's set, as installed so far.
Platform& platform();

// Each accessor makes the desktop implementation when none is installed.
std::shared_ptr<IPlatformDependencies> platform_dependencies();
std::shared_ptr<IRemoteConfigService> remote_config_service();
std::shared_ptr<IPushMessaging> push_messaging();
std::shared_ptr<IAnalyticsService> analytics_service();
std::shared_ptr<IUnbiasedClock> unbiased_clock();
std::shared_ptr<IHaptics> haptics();

// Tests: installs a fake of every piece and returns them (owned by the engine).
struct FakePlatform {
  FakePlatformDependencies* dependencies = nullptr;
  FakeRemoteConfig* remote_config = nullptr;
  FakePushMessaging* push_messaging = nullptr;
  FakeAnalyticsService* analytics = nullptr;
  FakeUnbiasedClock* unbiased_clock = nullptr;
  FakeHaptics* haptics = nullptr;
};
FakePlatform install_fake_platform();

// Desktop reachability: online unless no network interface but loopback is up.
void install_desktop_reachability(engine::Application& app);

}  // namespace services
