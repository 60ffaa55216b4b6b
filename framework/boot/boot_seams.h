// What the boot asks of the advert wrapper and the analytics facade, which
// live in services/ads and services/analytics: the program wires these once
// at start (game/boot.cpp); unset ones are skipped. Main thread only.
#pragma once

#include <functional>

namespace framework {

class GameController;

struct BootSeams {
  // MediationAds.Init on the controller's advert wrapper.
  std::function<void(GameController&)> start_ads;
  // AnalyticsController.platformInitialized := true (releases deferred events).
  std::function<void()> platform_initialized;
  // AnalyticsController.SetUserProperties.
  std::function<void()> push_user_properties;
};

// The current engine's seams.
BootSeams& boot_seams();

}  // namespace framework
