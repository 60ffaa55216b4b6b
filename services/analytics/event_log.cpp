/*
 * Writes the local event log, opening the file anew for each entry and adding one line at its end.
 * The first failure sets failed_, which turns later calls into no-ops.
 */
#include "services/analytics/event_log.h"

#include <chrono>
#include <fstream>

#include "engine/core/data_folder_files.h"
#include "engine/core/engine.h"

namespace services {

std::filesystem::path EventLog::DefaultPath() {
  return engine::per_user_file("analytics.event_log", "analytics_events.jsonl", /*empty_allowed=*/true);
}

void EventLog::Append(const std::string& service, const nlohmann::ordered_json& fields) {
  if (failed_ || file_.empty()) return;
  try {
    using namespace std::chrono;
    nlohmann::ordered_json line;
    line["time_ms"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    line["service"] = service;
    for (const auto& [k, v] : fields.items()) line[k] = v;
    std::ofstream out(file_, std::ios::app);
    // Invalid UTF-8 in a field is replaced; the default handling would throw and so end the log
    // for the run.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushed before the check, so an error in writing the buffered text shows in the stream's
    // state.
    out.flush();
    if (!out) throw std::runtime_error("write failed");
  } catch (const std::exception& e) {
    failed_ = true;
    engine::log_error(engine::cat("Event log ", file_.string(), " cannot be written (", e.what(),
                                  "); events are not kept for the rest of the run"));
  }
}

}  // namespace services
