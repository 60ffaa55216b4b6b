// The analytics platform's analytics service: named events with named
// parameters, and user properties. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace services {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// Desktop: one JSON object per line in a local event log a developer can read,
// {"time_ms", "service": "analytics", then the event or user property}, the
// same shape as the other services' lines in that file.
class DesktopAnalyticsService final : public IAnalyticsService {
 public:
  explicit DesktopAnalyticsService(std::filesystem::path file) : file_(std::move(file)) {}
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  void append(const std::string& line);
  std::filesystem::path file_;
  bool failed_ = false;  // one error line, then the log is given up for the run
};

// Tests: records what was sent, in order.
class FakeAnalyticsService final : public IAnalyticsService {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
  };
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
    events.push_back({name, parameters});
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    user_properties.emplace_back(name, value);
  }
  std::vector<Event> events;
  std::vector<std::pair<std::string, std::string>> user_properties;
};

}  // namespace services
