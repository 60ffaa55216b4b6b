// RemoteConfigController: the static facade over the remote configuration
// service. It fetches and activates remote values, keeps the set of keys the
// activated values hold, and answers typed reads with the caller's default
// whenever a key is unknown or its value cannot be read. Reads: main thread;
// the fetch completion and the key reload run on the service's worker thread.
// GRemoteConfig is a second facade of the same kind with its own state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "framework/reactive/task.h"
#include "framework/singletons/singleton.h"
#include "services/remote_config/remote_config_service.h"

namespace services {

// State shared between the main thread and the fetch completions. The key set
// is swapped whole under the lock: a reader keeps the set it took.
struct RemoteConfigState {
  mutable std::mutex mutex;
  std::shared_ptr<const std::set<std::string>> remoteKeys = std::make_shared<const std::set<std::string>>();
  std::map<std::string, std::string> backendConfig;  // nothing fills it in this program
  bool isInit = false;
  bool InitSuccess = false;

  std::shared_ptr<const std::set<std::string>> keys() const {
    std::lock_guard lock(mutex);
    return remoteKeys;
  }
};

namespace remote_config_detail {

using StatePtr = std::shared_ptr<RemoteConfigState>;
using ServiceRef = std::weak_ptr<IRemoteConfigService>;

framework::VoidTask FetchData(const StatePtr& state);
void FetchDataNow(const StatePtr& state);
void FetchComplete(const StatePtr& state, const ServiceRef& service, const framework::VoidTask& fetchTask);
void FetchAndActivateAsync(const StatePtr& state, const ServiceRef& service, const framework::VoidTask& fetchTask,
                           const ConfigInfo& info);
void ReloadRemoteKeys(const StatePtr& state, const ServiceRef& service);
void RemoteConfigInit(const StatePtr& state);
// The activated text of `key`, or nothing when the key is not in the key set.
std::optional<std::string> RemoteText(const StatePtr& state, const std::string& key);
std::optional<bool> RemoteBool(const StatePtr& state, const std::string& key);
std::optional<std::string> BackendText(const StatePtr& state, const std::string& key);
void LogJsonError(const std::string& type_name, const std::string& key, const std::string& message);

}  // namespace remote_config_detail

template <class Derived>
class RemoteConfigFacade {
 public:
  // Fetch accepting values up to 6 hours old, then FetchComplete on the
  // service's thread; the task ends when FetchComplete has returned (faulted
  // or cancelled when the fetch was).
  static framework::VoidTask FetchData() { return remote_config_detail::FetchData(State()); }
  // Fetch with no cache, then FetchComplete; nobody waits for it.
  static void FetchDataNow() { remote_config_detail::FetchDataNow(State()); }
  static void FetchComplete(const framework::VoidTask& fetchTask) {
    remote_config_detail::FetchComplete(State(), remote_config_service(), fetchTask);
  }
  static void FetchAndActivateAsync(const framework::VoidTask& fetchTask, const ConfigInfo& info) {
    remote_config_detail::FetchAndActivateAsync(State(), remote_config_service(), fetchTask, info);
  }
  // Replaces the key set with the keys of the service's activated values.
  static void ReloadRemoteKeys() { remote_config_detail::ReloadRemoteKeys(State(), remote_config_service()); }
  static void RemoteConfigInit() { remote_config_detail::RemoteConfigInit(State()); }

  static std::string GetStringConfig(const std::string& key, const std::string& defaultValue) {
    auto text = remote_config_detail::RemoteText(State(), key);
    return text ? *text : defaultValue;
  }
  static bool GetBoolConfig(const std::string& key, bool defaultValue) {
    auto b = remote_config_detail::RemoteBool(State(), key);
    return b ? *b : defaultValue;
  }
  static float GetFloatConfig(const std::string& key, float defaultValue);
  static int32_t GetIntConfig(const std::string& key, int32_t defaultValue);
  // The value read as JSON into a new T (fields matched by name through T's
  // from_json). False, with `result` empty, when the key is unknown, the text
  // is empty or does not read as a T (that last case logs an error line).
  template <class T>
  static bool GetJsonConfig(const std::string& key, std::optional<T>& result) {
    return ReadJson<T>(remote_config_detail::RemoteText(State(), key), key, result);
  }

  // Reads of the second backend's table (empty in this program: they answer
  // the default, or false and an empty result).
  static std::string GetBackendStringConfig(const std::string& key, const std::string& defaultValue) {
    auto text = remote_config_detail::BackendText(State(), key);
    return text ? *text : defaultValue;
  }
  static int32_t GetBackendIntConfig(const std::string& key, int32_t defaultValue);
  static float GetBackendFloatConfig(const std::string& key, float defaultValue);
  // An integer text equal to 1.
  static bool GetBackendBoolConfig(const std::string& key, bool defaultValue);
  static nlohmann::json GetBackendJsonConfig(const std::string& key, const nlohmann::json& defaultValue);
  template <class T>
  static bool GetRocketJsonConfig(const std::string& key, std::optional<T>& result) {
    return ReadJson<T>(remote_config_detail::BackendText(State(), key), key, result);
  }

  static bool isInit() {
    auto s = State();
    std::lock_guard lock(s->mutex);
    return s->isInit;
  }
  static bool InitSuccess() {
    auto s = State();
    std::lock_guard lock(s->mutex);
    return s->InitSuccess;
  }
  static std::set<std::string> remoteKeys() { return *State()->keys(); }
  // Main thread only.
  static std::map<std::string, std::string>& backendConfig() { return State()->backendConfig; }

  // This facade's state in the current engine (main thread).
  static std::shared_ptr<RemoteConfigState> State() {
    return engine::Engine::current().store().get<Slot>().state;
  }

 private:
  struct Slot {
    std::shared_ptr<RemoteConfigState> state = std::make_shared<RemoteConfigState>();
  };
  template <class T>
  static bool ReadJson(const std::optional<std::string>& text, const std::string& key, std::optional<T>& result) {
    result.reset();
    if (!text || text->empty()) return false;
    try {
      result = nlohmann::json::parse(*text).get<T>();
      return true;
    } catch (const std::exception& e) {
      remote_config_detail::LogJsonError(framework::short_type_name(typeid(T)), key, e.what());
      result.reset();
      return false;
    }
  }
  static std::shared_ptr<IRemoteConfigService> remote_config_service();
};

class RemoteConfigController : public RemoteConfigFacade<RemoteConfigController> {};
class GRemoteConfig : public RemoteConfigFacade<GRemoteConfig> {};

extern template class RemoteConfigFacade<RemoteConfigController>;
extern template class RemoteConfigFacade<GRemoteConfig>;

}  // namespace services
