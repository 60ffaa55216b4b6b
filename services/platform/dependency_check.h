// The analytics platform's dependency check: whether everything the platform
// needs on this device is there (and fixed where it can be). Asynchronous;
// the task may end on another thread.
#pragma once

#include <optional>

#include "framework/boot/platform_dependencies.h"
#include "framework/reactive/task.h"

namespace services {

// The interface is the boot's (framework/); these are its implementations.
using framework::DependencyStatus;
using framework::IPlatformDependencies;
using framework::to_string;

// Desktop: the platform is part of the program, so it is always available.
class DesktopPlatformDependencies final : public IPlatformDependencies {
 public:
  framework::Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
};

// Tests: each check waits until the test answers it.
class FakePlatformDependencies final : public IPlatformDependencies {
 public:
  framework::Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
  // Ends the pending check (if any) with `status`; false when none is pending.
  bool Answer(DependencyStatus status);
  int checks() const { return checks_; }
  bool pending() const { return pending_.has_value(); }

 private:
  int checks_ = 0;
  std::optional<framework::TaskSource<DependencyStatus>> pending_;
};

}  // namespace services
