/*
 * Answers the platform check with tasks: the desktop one is already finished when returned, the
 * fake one stays open until Answer ends it.
 */
#include "services/platform/dependency_check.h"

namespace services {

framework::Task<DependencyStatus> DesktopPlatformDependencies::CheckAndFixDependenciesAsync() {
  return framework::Task<DependencyStatus>::FromResult(DependencyStatus::Available);
}

framework::Task<DependencyStatus> FakePlatformDependencies::CheckAndFixDependenciesAsync() {
  ++checks_;
  pending_.emplace();
  return pending_->task();
}

bool FakePlatformDependencies::Answer(DependencyStatus status) {
  if (!pending_) return false;
  // Emptied before SetResult, so a check started while the result is being delivered is not wiped.
  auto source = std::move(*pending_);
  pending_.reset();
  return source.SetResult(status);
}

}  // namespace services
