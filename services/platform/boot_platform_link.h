// BootPlatformLink: the boot's PlatformLink, forwarding to the remote
// configuration and analytics facades. The service table makes it on first
// use once install_desktop_services or install_fake_platform ran. Main thread only.
#pragma once

#include "framework/boot/platform_link.h"

namespace services {

class BootPlatformLink final : public framework::PlatformLink {
 public:
  void ReloadRemoteKeys() override;
  void RemoteConfigInit() override;
  framework::VoidTask FetchData() override;
  int32_t GetIntConfig(const std::string& key, int32_t defaultValue) override;
  void set_platformInitialized(bool value) override;
  void SetUserProperties() override;
};

}  // namespace services
