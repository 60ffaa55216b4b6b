// FakeRemoteConfig: the remote configuration service for tests. Fetches wait
// until the test ends them; activation copies the fetched values at once
// (unless the test holds it). Everything runs on the test's thread.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/remote_config/remote_config_service.h"

namespace services {

class FakeRemoteConfig final : public IRemoteConfigService {
 public:
  using Values = std::map<std::string, std::string>;

  framework::VoidTask FetchAsync(std::chrono::seconds cache_expiration) override;
  framework::Task<bool> FetchAndActivateAsync() override;
  ConfigInfo Info() const override;
  std::vector<std::string> Keys() const override;
  std::optional<ConfigValue> GetValue(const std::string& key) const override;

  // What the "server" holds; a successful fetch takes these.
  Values server_values;
  // Values activated in an earlier run (as if read from disk at start).
  void SetActivated(Values v);

  bool fetch_pending() const;
  // Ends the pending fetch: success (the server values become the fetched
  // ones, fetch time `at`), or a failure with its reason, or cancelled.
  void CompleteFetch(std::chrono::system_clock::time_point at = std::chrono::system_clock::now());
  void FailFetch(FetchFailureReason reason, std::string message = "fetch failed",
                 std::chrono::system_clock::time_point throttled_until = {});
  void CancelFetch();
  // Leaves the status pending although the fetch task ends (a stale call).
  void CompleteFetchStillPending();

  // When set, FetchAndActivateAsync waits for ActivatePending().
  bool hold_activation = false;
  void ActivatePending();

  std::vector<int64_t> fetch_cache_ages;  // seconds, one per FetchAsync
  int activations = 0;

 private:
  bool activate_locked();
  mutable std::mutex mutex_;
  Values activated_;
  std::optional<Values> fetched_;
  ConfigInfo info_;
  std::optional<framework::VoidTaskSource> pending_fetch_;
  std::vector<framework::TaskSource<bool>> pending_activations_;
};

}  // namespace services
