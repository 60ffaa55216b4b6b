#include "services/analytics/social_event_manager.h"

#include "services/analytics/analytics_backends.h"

namespace services {

void SocialEventManager::Activate() {
  try {
    ISocialSdk& social = AnalyticsBackends::Get().Social();
    if (social.IsInitialized()) {
      social.ActivateApp();
      return;
    }
    // The completion may come after this object is gone; the SDK is what it needs.
    social.Init([] {
      try {
        AnalyticsBackends::Get().Social().ActivateApp();
      } catch (...) {
      }
    });
  } catch (...) {
  }
}

}  // namespace services
