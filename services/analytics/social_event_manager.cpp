#include "services/analytics/social_event_manager.h"

#include "engine/core/service_table.h"
#include "services/analytics/attribution_service.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"

namespace services {

void SocialEventManager::Activate() {
  try {
    ISocialSdk& social = *social_sdk();
    if (social.IsInitialized()) {
      social.ActivateApp();
      return;
    }
    // The completion may come after this object is gone; the SDK is what it needs.
    social.Init([] {
      try {
        social_sdk()->ActivateApp();
      } catch (...) {
      }
    });
  } catch (...) {
  }
}

}  // namespace services
