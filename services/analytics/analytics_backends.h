// AnalyticsBackends: the attribution service and the social SDK that the
// analytics facade sends to, kept in the engine's process store (the
// analytics service itself is the platform's, services/platform/platform.h).
// Tests install fakes; otherwise desktop implementations writing the local
// event log are made on first use. Main thread only.
#pragma once

#include <memory>

#include "services/analytics/attribution_service.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"

namespace services {

class AnalyticsBackends {
 public:
  static AnalyticsBackends& Get();

  void InstallAttribution(std::shared_ptr<IAttributionService> s) { attribution_ = std::move(s); }
  void InstallSocial(std::shared_ptr<ISocialSdk> s) { social_ = std::move(s); }

  // The platform's analytics service.
  IAnalyticsService& Analytics();
  IAttributionService& Attribution();
  ISocialSdk& Social();
  // The local event log shared by the desktop implementations.
  std::shared_ptr<EventLog> Log();

 private:
  std::shared_ptr<IAttributionService> attribution_;
  std::shared_ptr<ISocialSdk> social_;
  std::shared_ptr<EventLog> log_;
};

}  // namespace services
