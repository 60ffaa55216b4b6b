/*
 * Turns dependency statuses into text and fetches the boot's platform services from the engine's
 * service table. The three accessors keep nothing between calls, so each call asks the table again
 * and a caller should test the pointer before use.
 */
#include "framework/boot/platform_link.h"

#include "engine/core/service_table.h"
#include "framework/boot/platform_dependencies.h"
#include "framework/boot/push_messaging.h"

namespace framework {

const char* to_string(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the listed enumerators, such as one cast from an integer.
  // Having no default case lets a compiler warn when a new status is left out.
  return "UnavailableOther";
}

std::shared_ptr<IPlatformDependencies> platform_dependencies() {
  return engine::service_table().get<IPlatformDependencies>();
}
std::shared_ptr<IPushMessaging> push_messaging() { return engine::service_table().get<IPushMessaging>(); }
std::shared_ptr<PlatformLink> platform_link() { return engine::service_table().get<PlatformLink>(); }

}  // namespace framework
