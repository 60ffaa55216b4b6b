// The install-attribution service: named events ("af_...") with a table of
// text values. Implementations: DesktopAttributionService (the local event
// log) and FakeAttributionService (tests). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics/event_log.h"

namespace services {

using AttributionValues = std::vector<std::pair<std::string, std::string>>;

class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void SendEvent(const std::string& name, const AttributionValues& values) = 0;
};

class DesktopAttributionService final : public IAttributionService {
 public:
  explicit DesktopAttributionService(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
  void SendEvent(const std::string& name, const AttributionValues& values) override;

 private:
  std::shared_ptr<EventLog> log_;
};

class FakeAttributionService final : public IAttributionService {
 public:
  struct Event {
    std::string name;
    AttributionValues values;
  };
  void SendEvent(const std::string& name, const AttributionValues& values) override {
    if (fail) throw std::runtime_error("attribution service down");
    events.push_back({name, values});
  }
  std::vector<Event> events;
  bool fail = false;  // every send throws
};

}  // namespace services
