/*
 * Forwards each boot call to the facade function of the same name, in the remote configuration or
 * the analytics controller, and keeps no state of its own, so results, defaults and call order are
 * wholly up to those two.
 */
#include "services/platform/boot_platform_link.h"

#include "services/analytics/analytics_controller.h"
#include "services/remote_config/remote_config_controller.h"

namespace services {

void BootPlatformLink::ReloadRemoteKeys() { RemoteConfigController::ReloadRemoteKeys(); }
void BootPlatformLink::RemoteConfigInit() { RemoteConfigController::RemoteConfigInit(); }
framework::VoidTask BootPlatformLink::FetchData() { return RemoteConfigController::FetchData(); }
int32_t BootPlatformLink::GetIntConfig(const std::string& key, int32_t defaultValue) {
  return RemoteConfigController::GetIntConfig(key, defaultValue);
}
void BootPlatformLink::set_platformInitialized(bool value) { AnalyticsController::set_platformInitialized(value); }
void BootPlatformLink::SetUserProperties() { AnalyticsController::SetUserProperties(); }

}  // namespace services
