#include "services/platform/platform.h"

#include "engine/engine.h"
#include "services/platform/analytics_service.h"
#include "services/platform/dependency_check.h"
#include "services/platform/haptics.h"
#include "services/platform/push_messaging.h"
#include "services/platform/unbiased_clock.h"
#include "services/remote_config/desktop_remote_config.h"
#include "services/remote_config/fake_remote_config.h"

namespace services {

Platform& platform() { return engine::Engine::current().store().get<Platform>(); }

std::shared_ptr<IPlatformDependencies> platform_dependencies() {
  auto& p = platform().dependencies;
  if (!p) p = std::make_shared<DesktopPlatformDependencies>();
  return p;
}

std::shared_ptr<IRemoteConfigService> remote_config_service() {
  auto& p = platform().remote_config;
  if (!p) p = std::make_shared<DesktopRemoteConfig>(DesktopRemoteConfigOptions::FromSettings());
  return p;
}

std::shared_ptr<IPushMessaging> push_messaging() {
  auto& p = platform().push_messaging;
  if (!p) p = std::make_shared<DesktopPushMessaging>();
  return p;
}

std::shared_ptr<IAnalyticsService> analytics_service() {
  auto& p = platform().analytics;
  if (!p) {
    const std::string name = engine::settings().get_string("analytics.event_log", "analytics_events.jsonl");
    const std::filesystem::path dir = engine::app().data_dir();
    p = std::make_shared<DesktopAnalyticsService>(name.empty() || dir.empty() ? std::filesystem::path() : dir / name);
  }
  return p;
}

std::shared_ptr<IUnbiasedClock> unbiased_clock() {
  auto& p = platform().unbiased_clock;
  if (!p) p = std::make_shared<DesktopUnbiasedClock>();
  return p;
}

std::shared_ptr<IHaptics> haptics() {
  auto& p = platform().haptics;
  if (!p) p = std::make_shared<DesktopHaptics>();
  return p;
}

FakePlatform install_fake_platform() {
  Platform& p = platform();
  FakePlatform f;
  auto deps = std::make_shared<FakePlatformDependencies>();
  auto rc = std::make_shared<FakeRemoteConfig>();
  auto push = std::make_shared<FakePushMessaging>();
  auto analytics = std::make_shared<FakeAnalyticsService>();
  auto clock = std::make_shared<FakeUnbiasedClock>();
  auto hap = std::make_shared<FakeHaptics>();
  f = {deps.get(), rc.get(), push.get(), analytics.get(), clock.get(), hap.get()};
  p = {deps, rc, push, analytics, clock, hap};
  return f;
}

void install_desktop_reachability(engine::Application& app) {
  app.set_reachability_probe([] { return engine::any_network_interface_up(); });
}

}  // namespace services
