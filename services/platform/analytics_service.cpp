#include "services/platform/analytics_service.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace services {

namespace {
// The event log is shared with the attribution service and the social SDK;
// every line says which service wrote it, under the same key as theirs.
constexpr const char* kService = "analytics";

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

void DesktopAnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // Ordered: a developer reading the log sees the parameters in the order they were sent.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters) {
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  }
  append(nlohmann::ordered_json{{"time_ms", now_ms()}, {"service", kService}, {"event", name}, {"parameters", params}}.dump());
}

void DesktopAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
  append(nlohmann::ordered_json{{"time_ms", now_ms()}, {"service", kService}, {"user_property", name}, {"value", value}}.dump());
}

void DesktopAnalyticsService::append(const std::string& line) {
  if (failed_ || file_.empty()) return;
  std::ofstream out(file_, std::ios::app);
  out << line << '\n';
  if (!out) {
    failed_ = true;
    engine::log_error(engine::cat("Analytics event log ", file_.string(), " cannot be written; events are not kept"));
  }
}

}  // namespace services
