// PlatformLink: what the boot and the profile ask of the remote values and
// the analytics platform (RemoteConfigController, AnalyticsController), which
// live in services/ above this layer. services/ installs it in the engine's
// service table; without one the boot runs with the built-in defaults. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/reactive/task.h"

namespace framework {

class PlatformLink {
 public:
  virtual ~PlatformLink() = default;
  // RemoteConfigController.
  virtual void ReloadRemoteKeys() = 0;
  virtual void RemoteConfigInit() = 0;
  virtual VoidTask FetchData() = 0;
  virtual int32_t GetIntConfig(const std::string& key, int32_t defaultValue) = 0;
  // AnalyticsController.
  virtual void set_platformInitialized(bool value) = 0;
  virtual void SetUserProperties() = 0;
};

// The service table's link, or null when services/ registered none.
std::shared_ptr<PlatformLink> platform_link();

}  // namespace framework
