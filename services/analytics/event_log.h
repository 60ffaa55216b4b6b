// EventLog: the desktop services' local record of what the game reported,
// one JSON object per line ("time_ms", "service", then the entry's fields in
// the order given) in a file of the per-user data folder, so a developer can
// read it. Writing never throws; after a failed write one error line is
// logged and the log is given up for the run. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace services {

class EventLog {
 public:
  // An empty path writes nothing.
  explicit EventLog(std::filesystem::path file) : file_(std::move(file)) {}
  // The file the platform's analytics service writes too: the setting
  // "analytics.event_log" in the per-user data folder (empty: none).
  static std::filesystem::path DefaultPath();

  // Appends {"time_ms": now, "service": service, ...fields}.
  void Append(const std::string& service, const nlohmann::ordered_json& fields);
  const std::filesystem::path& file() const { return file_; }
  bool failed() const { return failed_; }

 private:
  std::filesystem::path file_;
  bool failed_ = false;
};

}  // namespace services
