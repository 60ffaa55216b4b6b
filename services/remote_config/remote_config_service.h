// The analytics platform's remote configuration service: fetch with a cache
// age, fetch-and-activate, the last fetch's status, and the activated values.
// Thread-safe: fetches end on the service's worker thread, reads come from
// the main thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "framework/reactive/task.h"

namespace services {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

const char* to_string(LastFetchStatus status);
const char* to_string(FetchFailureReason reason);

struct ConfigInfo {
  LastFetchStatus last_fetch_status = LastFetchStatus::Pending;
  FetchFailureReason last_fetch_failure_reason = FetchFailureReason::Invalid;
  // Time of the last successful fetch (epoch when there was none).
  std::chrono::system_clock::time_point fetch_time{};
  // When a throttled service accepts fetches again.
  std::chrono::system_clock::time_point throttled_end_time{};
};

// One activated value, kept as the text the service received.
class ConfigValue {
 public:
  ConfigValue() = default;
  explicit ConfigValue(std::string text) : text_(std::move(text)) {}
  const std::string& StringValue() const { return text_; }
  // "1", "true", "t", "yes", "y", "on" read true; "0", "false", "f", "no",
  // "n", "off" and "" read false (any case); anything else has no reading.
  std::optional<bool> BooleanValue() const;

 private:
  std::string text_;
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  // Fetches unless the values fetched last are younger than `cache_expiration`.
  // Fetched values become readable only after activation.
  virtual framework::VoidTask FetchAsync(std::chrono::seconds cache_expiration) = 0;
  // Fetches (with the service's own minimum interval) and activates; true
  // when new values were activated.
  virtual framework::Task<bool> FetchAndActivateAsync() = 0;
  virtual ConfigInfo Info() const = 0;
  // Keys of the activated values.
  virtual std::vector<std::string> Keys() const = 0;
  virtual std::optional<ConfigValue> GetValue(const std::string& key) const = 0;
};

}  // namespace services
