/*
 * Creates each desktop backend on first request unless one is already installed, and gives both
 * the same EventLog, so a failed write through either ends the local records of both.
 */
#include "services/analytics/analytics_backends.h"

#include "engine/engine.h"
#include "services/platform/platform.h"

namespace services {

AnalyticsBackends& AnalyticsBackends::Get() { return engine::Engine::current().store().get<AnalyticsBackends>(); }

std::shared_ptr<EventLog> AnalyticsBackends::Log() {
  if (!log_) log_ = std::make_shared<EventLog>(EventLog::DefaultPath());
  return log_;
}

IAnalyticsService& AnalyticsBackends::Analytics() { return *analytics_service(); }

IAttributionService& AnalyticsBackends::Attribution() {
  if (!attribution_) attribution_ = std::make_shared<DesktopAttributionService>(Log());
  return *attribution_;
}

ISocialSdk& AnalyticsBackends::Social() {
  if (!social_) social_ = std::make_shared<DesktopSocialSdk>(Log());
  return *social_;
}

}  // namespace services
