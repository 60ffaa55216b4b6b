// AdBackends: the advert networks the advert components talk to (mediation
// SDK, app-open network), kept in the engine's process store. (The unbiased
// clock is the platform's, services/platform/platform.h.)
// Tests install fakes before the components start; otherwise the desktop
// implementations are made on first use. Main thread only.
#pragma once

#include <memory>

#include "services/ads/app_open_network.h"
#include "services/ads/mediation_sdk.h"

namespace services {

class AdBackends {
 public:
  static AdBackends& Get();

  // Replace before MediationAds / AppOpenAdController start.
  void InstallMediation(std::shared_ptr<IMediationSdk> sdk) { mediation_ = std::move(sdk); }
  void InstallAppOpen(std::shared_ptr<IAppOpenNetwork> network) { app_open_ = std::move(network); }

  IMediationSdk& Mediation();
  IAppOpenNetwork& AppOpen();

 private:
  std::shared_ptr<IMediationSdk> mediation_;
  std::shared_ptr<IAppOpenNetwork> app_open_;
};

}  // namespace services
