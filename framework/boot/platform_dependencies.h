// The analytics platform's dependency check as the boot sees it: whether
// everything the platform needs on this device is there (fixed where it can
// be). services/ provides it (desktop and fake) through the engine's service
// table. Asynchronous; the task may end on another thread.
#pragma once

#include <memory>

#include "framework/reactive/task.h"

namespace framework {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* to_string(DependencyStatus status);

class IPlatformDependencies {
 public:
  virtual ~IPlatformDependencies() = default;
  virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
};

// The service table's check, or null when no platform is registered. Main thread only.
std::shared_ptr<IPlatformDependencies> platform_dependencies();

}  // namespace framework
