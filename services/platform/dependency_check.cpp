#include "services/platform/dependency_check.h"

namespace services {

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
  return "UnavailableOther";
}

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
  auto source = std::move(*pending_);
  pending_.reset();
  return source.SetResult(status);
}

}  // namespace services
