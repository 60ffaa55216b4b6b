/*
 * Runs the chain from a remote fetch to typed reads. A finished fetch leads to FetchComplete,
 * which starts activation when the service reports success; a finished activation leads to
 * ReloadRemoteKeys, which swaps in a new key set. Remote reads check that set first and only then
 * ask the service, so they give the caller's default until a reload has run. Continuations own the
 * shared state but hold the service weakly, and stop quietly once it is gone.
 */
#include "services/remote_config/remote_config_controller.h"

#include "engine/core/log.h"
#include "framework/time/date_time.h"
#include "services/platform/platform.h"
#include "services/remote_config/value_parse.h"

namespace services {

namespace remote_config_detail {

namespace {

// Fetches may use values up to this old.
constexpr std::chrono::seconds kFetchCacheAge{6 * 3600};

std::string local_text(std::chrono::system_clock::time_point t) {
  return framework::FormatDateTime(framework::DateTime::FromLocal(t));
}

framework::VoidTask fetch_then_complete(const StatePtr& state, std::chrono::seconds cache_age) {
  std::shared_ptr<IRemoteConfigService> service = services::remote_config_service();
  ServiceRef weak = service;
  framework::VoidTaskSource done;
  // The continuation holds the service weakly: a service going away with its
  // engine must not be kept alive by its own pending work.
  service->FetchAsync(cache_age).ContinueWith([state, weak, done](const framework::VoidTask& fetch) {
    // Runs before the task is settled, so whoever waits on it finds activation already started.
    // Activation may still be pending then, so the end of this task does not promise a new key
    // set.
    FetchComplete(state, weak, fetch);
    if (fetch.IsCompletedSuccessfully()) done.SetResult();
    else if (fetch.IsCanceled()) done.SetCanceled();
    else done.SetError(fetch.Error().empty() ? "the remote fetch failed" : fetch.Error());
  });
  return done.task();
}

}  // namespace

framework::VoidTask FetchData(const StatePtr& state) {
  engine::log_info("Fetching data...");
  return fetch_then_complete(state, kFetchCacheAge);
}

void FetchDataNow(const StatePtr& state) {
  engine::log_info("Fetching data Now...");
  fetch_then_complete(state, std::chrono::seconds(0));
}

// The task's outcome only picks the first log line; what happens next depends on the service's own
// last fetch status. A task that succeeded while the status is still Pending logs both facts and
// activates nothing.
void FetchComplete(const StatePtr& state, const ServiceRef& weak, const framework::VoidTask& fetchTask) {
  if (fetchTask.IsCanceled()) {
    engine::log_info("Fetch canceled.");
  } else if (fetchTask.IsFaulted()) {
    engine::log_info("Fetch encountered an error.");
  } else if (fetchTask.IsCompleted()) {
    engine::log_info("Fetch completed successfully!");
  }
  std::shared_ptr<IRemoteConfigService> service = weak.lock();
  if (!service) return;
  // A snapshot, passed on by value: the activation log later reports this fetch's time even if the
  // service has fetched again meanwhile.
  const ConfigInfo info = service->Info();
  switch (info.last_fetch_status) {
    case LastFetchStatus::Success:
      FetchAndActivateAsync(state, weak, fetchTask, info);
      break;
    case LastFetchStatus::Failure:
      switch (info.last_fetch_failure_reason) {
        case FetchFailureReason::Error:
          engine::log_info("Fetch failed for unknown reason");
          break;
        case FetchFailureReason::Throttled:
          engine::log_info(engine::cat("Fetch throttled until ", local_text(info.throttled_end_time)));
          break;
        default:
          break;
      }
      break;
    case LastFetchStatus::Pending:
      engine::log_info("Latest Fetch call still pending.");
      break;
  }
}

void FetchAndActivateAsync(const StatePtr& state, const ServiceRef& weak, const framework::VoidTask& fetchTask,
                           const ConfigInfo& info) {
  std::shared_ptr<IRemoteConfigService> service = weak.lock();
  if (!service) return;
  // The bool result is not read: an activation that ends successfully with false still goes on to
  // the key reload.
  service->FetchAndActivateAsync().ContinueWith([state, weak, fetchTask, info](const framework::Task<bool>& t) {
    if (!t.IsCompletedSuccessfully()) {
      // Nobody awaits this work: its failure is reported like any unobserved error.
      framework::report_unobserved_task_error(t.IsCanceled() ? "the remote activation was cancelled"
                                                             : "remote activation failed: " + t.Error());
      return;
    }
    // The reload also depends on the original fetch task. If that one faulted, the old key set
    // stays although activation succeeded, and the line below is logged all the same.
    if (fetchTask.IsCompleted() && !fetchTask.IsFaulted()) ReloadRemoteKeys(state, weak);
    engine::log_info(engine::cat("Remote data loaded and ready (last fetch time ", local_text(info.fetch_time), ")."));
  });
}

// Builds the new set before taking the lock, so the service is never called with the state's mutex
// held and readers wait only for a pointer swap. A reader that already took the old set keeps it
// alive through its shared pointer.
void ReloadRemoteKeys(const StatePtr& state, const ServiceRef& weak) {
  std::shared_ptr<IRemoteConfigService> service = weak.lock();
  if (!service) return;
  auto fresh = std::make_shared<std::set<std::string>>();
  for (std::string& k : service->Keys()) fresh->insert(std::move(k));
  std::lock_guard lock(state->mutex);
  state->remoteKeys = std::move(fresh);
}

// Sets both flags under one lock, and only the first call does so or logs; later calls return
// early. It neither fetches nor loads keys.
void RemoteConfigInit(const StatePtr& state) {
  {
    std::lock_guard lock(state->mutex);
    if (state->isInit) return;
    state->isInit = true;
    state->InitSuccess = true;
  }
  engine::log_info("RemoteConfig configured and ready!");
}

// Keeps two kinds of absence apart. A key outside the set gives nothing, so GetStringConfig
// answers the caller's default; a key in the set for which the service has no value gives an empty
// text, which GetStringConfig returns as it is.
std::optional<std::string> RemoteText(const StatePtr& state, const std::string& key) {
  auto keys = state->keys();
  if (!keys->contains(key)) return std::nullopt;
  auto value = services::remote_config_service()->GetValue(key);
  return value ? value->StringValue() : std::string();
}

std::optional<bool> RemoteBool(const StatePtr& state, const std::string& key) {
  auto keys = state->keys();
  if (!keys->contains(key)) return std::nullopt;
  auto value = services::remote_config_service()->GetValue(key);
  // A known key without a value reads as a default-constructed ConfigValue, not as the caller's
  // default.
  return value ? value->BooleanValue() : ConfigValue().BooleanValue();
}

// Reads the map without taking the mutex, so it relies on backendConfig being used on the main
// thread only.
std::optional<std::string> BackendText(const StatePtr& state, const std::string& key) {
  auto it = state->backendConfig.find(key);
  if (it == state->backendConfig.end()) return std::nullopt;
  return it->second;
}

void LogJsonError(const std::string& type_name, const std::string& key, const std::string& message) {
  engine::log_error(engine::cat("GetJsonConfig ", type_name, " , key ", key, ", exception: ", message));
}

}  // namespace remote_config_detail

template <class Derived>
std::shared_ptr<IRemoteConfigService> RemoteConfigFacade<Derived>::remote_config_service() {
  return services::remote_config_service();
}

template <class Derived>
float RemoteConfigFacade<Derived>::GetFloatConfig(const std::string& key, float defaultValue) {
  auto text = remote_config_detail::RemoteText(State(), key);
  if (!text) return defaultValue;
  return ParseFloatInvariant(*text).value_or(defaultValue);
}

template <class Derived>
int32_t RemoteConfigFacade<Derived>::GetIntConfig(const std::string& key, int32_t defaultValue) {
  auto text = remote_config_detail::RemoteText(State(), key);
  if (!text) return defaultValue;
  // Unknown keys and unreadable texts end alike: with a default of 30, a text of 45 gives 45, and
  // one that does not parse gives 30.
  return ParseInt32(*text).value_or(defaultValue);
}

template <class Derived>
int32_t RemoteConfigFacade<Derived>::GetBackendIntConfig(const std::string& key, int32_t defaultValue) {
  auto text = remote_config_detail::BackendText(State(), key);
  if (!text) return defaultValue;
  return ParseInt32(*text).value_or(defaultValue);
}

template <class Derived>
float RemoteConfigFacade<Derived>::GetBackendFloatConfig(const std::string& key, float defaultValue) {
  auto text = remote_config_detail::BackendText(State(), key);
  if (!text) return defaultValue;
  return ParseFloatInvariant(*text).value_or(defaultValue);
}

template <class Derived>
bool RemoteConfigFacade<Derived>::GetBackendBoolConfig(const std::string& key, bool defaultValue) {
  auto text = remote_config_detail::BackendText(State(), key);
  if (!text) return defaultValue;
  auto n = ParseInt32(*text);
  // The text 1 is true, and other integers such as 0 or 2 are false. The default is used only for
  // an unknown key or a text that is not an integer, so a default of true does not turn 0 into
  // true.
  return n ? *n == 1 : defaultValue;
}

template <class Derived>
nlohmann::json RemoteConfigFacade<Derived>::GetBackendJsonConfig(const std::string& key,
                                                                 const nlohmann::json& defaultValue) {
  auto text = remote_config_detail::BackendText(State(), key);
  if (!text) return defaultValue;
  try {
    // An empty text throws here too, so it is logged and answered with the default, whereas
    // ReadJson turns empty text away without a log line.
    return nlohmann::json::parse(*text);
  } catch (const std::exception& e) {
    remote_config_detail::LogJsonError("json", key, e.what());
    return defaultValue;
  }
}

// The member bodies above are visible only in this source, and the header declares both
// instantiations extern. A further facade class needs its own line here, or calls to these members
// will not link.
template class RemoteConfigFacade<RemoteConfigController>;
template class RemoteConfigFacade<GRemoteConfig>;

}  // namespace services
