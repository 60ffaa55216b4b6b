/*
 * Records an attribution event as one log entry; a name repeated in the values keeps its last
 * text.
 */
#include "services/analytics/attribution_service.h"

namespace services {

void DesktopAttributionService::SendEvent(const std::string& name, const AttributionValues& values) {
  nlohmann::ordered_json v = nlohmann::ordered_json::object();
  for (const auto& [k, text] : values) v[k] = text;
  log_->Append("attribution", {{"event", name}, {"values", v}});
}

}  // namespace services
