// DesktopRemoteConfig: the remote configuration service of the desktop build.
// A fetch reads a JSON object of key -> value from the configured address
// over HTTPS (or, without an address, from a JSON file in the per-user data
// folder) on a worker thread. Activated values are written to disk, so the
// next run can read them before any network traffic. Thread-safe.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/remote_config/remote_config_service.h"

namespace services {

class WorkerThread;

struct DesktopRemoteConfigOptions {
  std::string url;  // empty: read local_file instead
  std::chrono::milliseconds timeout{10000};
  std::chrono::milliseconds connect_timeout{5000};
  std::filesystem::path local_file;     // key -> value JSON used without an address
  std::filesystem::path fallback_file;  // shipped values, read when local_file is missing
  std::filesystem::path activated_file;  // where activated values are kept between runs
  // Cache age FetchAndActivateAsync accepts.
  std::chrono::seconds minimum_fetch_interval{12 * 3600};
  // How long a server that answers 429 without Retry-After is left alone.
  std::chrono::seconds default_throttle{60};

  // From the settings "remote_config.*" and the data folder (main thread).
  static DesktopRemoteConfigOptions FromSettings();
};

class DesktopRemoteConfig final : public IRemoteConfigService {
 public:
  using Values = std::map<std::string, std::string>;

  explicit DesktopRemoteConfig(DesktopRemoteConfigOptions options);
  ~DesktopRemoteConfig() override;

  framework::VoidTask FetchAsync(std::chrono::seconds cache_expiration) override;
  framework::Task<bool> FetchAndActivateAsync() override;
  ConfigInfo Info() const override;
  std::vector<std::string> Keys() const override;
  std::optional<ConfigValue> GetValue(const std::string& key) const override;

  // Waits until every fetch asked for so far has ended (tests, shutdown).
  void Drain();
  const DesktopRemoteConfigOptions& options() const { return options_; }

  // A JSON object of key -> value as stored texts (ReadRemoteValues, with
  // its limits on length and nesting).
  static std::optional<Values> ParseValues(const std::string& text, std::string* why);

 private:
  // Fetches unless the values fetched last are younger than `max_age`.
  // Returns the failure message, or nothing on success. Worker thread.
  std::optional<std::string> fetch(std::chrono::seconds max_age);
  std::optional<std::string> read_source(Values& out, bool& throttled, std::chrono::seconds& throttle_for);
  bool activate();
  void load_activated();
  void store_activated(const Values& values, std::chrono::system_clock::time_point fetch_time);

  DesktopRemoteConfigOptions options_;
  mutable std::mutex mutex_;
  Values activated_;
  std::optional<Values> fetched_;
  std::chrono::system_clock::time_point fetched_at_{};
  ConfigInfo info_;
  std::atomic<bool> abort_{false};
  std::unique_ptr<WorkerThread> worker_;
};

}  // namespace services
