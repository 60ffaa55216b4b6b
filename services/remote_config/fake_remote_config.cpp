/*
 * Stands in for a configuration service without a network: FetchAsync parks a task source, and a
 * later call by the test takes it out, records an outcome and settles the task. Activation then
 * copies the fetched values over the activated ones, which Keys and GetValue read. Shared state
 * changes under mutex_, and sources are settled after it is released, because a continuation
 * running inside that call may ask for Info or Keys and would otherwise deadlock.
 */
#include "services/remote_config/fake_remote_config.h"

namespace services {

framework::VoidTask FakeRemoteConfig::FetchAsync(std::chrono::seconds cache_expiration) {
  std::lock_guard lock(mutex_);
  fetch_cache_ages.push_back(cache_expiration.count());
  pending_fetch_.emplace();
  return pending_fetch_->task();
}

framework::Task<bool> FakeRemoteConfig::FetchAndActivateAsync() {
  std::unique_lock lock(mutex_);
  framework::TaskSource<bool> source;
  if (hold_activation) {
    // The list gets a copy while the caller's task comes from the local source, which relies on
    // copies sharing one task.
    pending_activations_.push_back(source);
    return source.task();
  }
  const bool changed = activate_locked();
  lock.unlock();
  source.SetResult(changed);
  return source.task();
}

void FakeRemoteConfig::ActivatePending() {
  std::unique_lock lock(mutex_);
  auto sources = std::move(pending_activations_);
  pending_activations_.clear();
  // One activation answers the whole list: with three held calls, activations grows by 1 and all
  // three tasks get the same result.
  const bool changed = activate_locked();
  lock.unlock();
  for (auto& s : sources) s.SetResult(changed);
}

bool FakeRemoteConfig::activate_locked() {
  ++activations;
  if (!fetched_) return false;
  const bool changed = *fetched_ != activated_;
  activated_ = *fetched_;
  return changed;
}

ConfigInfo FakeRemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::vector<std::string> FakeRemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [k, v] : activated_) keys.push_back(k);
  return keys;
}

std::optional<ConfigValue> FakeRemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = activated_.find(key);
  if (it == activated_.end()) return std::nullopt;
  return ConfigValue(it->second);
}

void FakeRemoteConfig::SetActivated(Values v) {
  std::lock_guard lock(mutex_);
  activated_ = std::move(v);
}

bool FakeRemoteConfig::fetch_pending() const {
  std::lock_guard lock(mutex_);
  return pending_fetch_.has_value();
}

void FakeRemoteConfig::CompleteFetch(std::chrono::system_clock::time_point at) {
  std::unique_lock lock(mutex_);
  if (!pending_fetch_) return;
  auto source = std::move(*pending_fetch_);
  // Moving out of an optional leaves it engaged; without the reset fetch_pending would stay true.
  pending_fetch_.reset();
  fetched_ = server_values;
  info_.last_fetch_status = LastFetchStatus::Success;
  info_.last_fetch_failure_reason = FetchFailureReason::Invalid;
  info_.fetch_time = at;
  lock.unlock();
  source.SetResult();
}

void FakeRemoteConfig::FailFetch(FetchFailureReason reason, std::string message,
                                 std::chrono::system_clock::time_point throttled_until) {
  std::unique_lock lock(mutex_);
  if (!pending_fetch_) return;
  auto source = std::move(*pending_fetch_);
  pending_fetch_.reset();
  info_.last_fetch_status = LastFetchStatus::Failure;
  info_.last_fetch_failure_reason = reason;
  info_.throttled_end_time = throttled_until;
  lock.unlock();
  source.SetError(std::move(message));
}

// Leaves info_ alone, so Info still tells the outcome of the fetch before.
void FakeRemoteConfig::CancelFetch() {
  std::unique_lock lock(mutex_);
  if (!pending_fetch_) return;
  auto source = std::move(*pending_fetch_);
  pending_fetch_.reset();
  lock.unlock();
  source.SetCanceled();
}

// The task succeeds while the status reads Pending, and fetched_ keeps its old values.
void FakeRemoteConfig::CompleteFetchStillPending() {
  std::unique_lock lock(mutex_);
  if (!pending_fetch_) return;
  auto source = std::move(*pending_fetch_);
  pending_fetch_.reset();
  info_.last_fetch_status = LastFetchStatus::Pending;
  lock.unlock();
  source.SetResult();
}

}  // namespace services
