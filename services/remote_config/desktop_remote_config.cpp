#include "services/remote_config/desktop_remote_config.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/data_folder_files.h"
#include "engine/engine.h"
#include "services/platform/http_client.h"
#include "services/platform/worker_thread.h"

namespace services {

namespace {

using Clock = std::chrono::system_clock;

std::optional<std::string> read_file(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int64_t to_ms(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Clock::time_point from_ms(int64_t ms) { return Clock::time_point(std::chrono::milliseconds(ms)); }

// A stored fetch time: whole milliseconds since 1970 that the clock can hold.
bool valid_fetch_time(const nlohmann::json& v) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    const auto max_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
    return v.get<uint64_t>() <= static_cast<uint64_t>(max_ms);
  }
  const int64_t ms = v.get<int64_t>();
  return ms >= 0 && ms <= std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
}

// How deep arrays and objects nest in a JSON text, counted without parsing
// (outside strings), so a deep text is refused before anything recurses.
int JsonDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

DesktopRemoteConfigOptions DesktopRemoteConfigOptions::FromSettings() {
  const engine::Settings& s = engine::settings();
  DesktopRemoteConfigOptions o;
  o.url = s.get_string("remote_config.url", "");
  o.timeout = std::chrono::milliseconds(static_cast<int64_t>(s.get_double("remote_config.timeout_seconds", 10) * 1000));
  o.connect_timeout =
      std::chrono::milliseconds(static_cast<int64_t>(s.get_double("remote_config.connect_timeout_seconds", 5) * 1000));
  o.local_file = engine::per_user_file("remote_config.local_file", "remote_config.json");
  if (auto shipped = engine::resources().locate("config/remote_config.json")) o.fallback_file = *shipped;
  o.activated_file = engine::per_user_file("remote_config.activated_file", "remote_config_active.json");
  o.minimum_fetch_interval =
      std::chrono::seconds(static_cast<int64_t>(s.get_double("remote_config.minimum_fetch_interval_seconds", 43200)));
  return o;
}

DesktopRemoteConfig::DesktopRemoteConfig(DesktopRemoteConfigOptions options)
    : options_(std::move(options)), worker_(std::make_unique<WorkerThread>()) {
  load_activated();
}

DesktopRemoteConfig::~DesktopRemoteConfig() {
  abort_ = true;  // a transfer in flight gives up at its next progress call
  worker_.reset();
}

void DesktopRemoteConfig::Drain() { worker_->Drain(); }

std::optional<DesktopRemoteConfig::Values> DesktopRemoteConfig::ParseValues(const std::string& text, std::string* why) {
  if (text.size() > kMaxText) {
    if (why) *why = engine::cat("the reply is longer than ", kMaxText, " bytes");
    return std::nullopt;
  }
  if (JsonDepth(text) > kMaxDepth) {
    if (why) *why = engine::cat("the reply nests deeper than ", kMaxDepth, " levels");
    return std::nullopt;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (why) *why = "the reply is not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    if (why) *why = "the reply is not a JSON object of key -> value";
    return std::nullopt;
  }
  Values values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string v = it->is_string() ? it->get<std::string>() : it->dump();
    if (v.size() > kMaxValueText) {
      if (why) *why = engine::cat("the value of \"", it.key(), "\" is longer than ", kMaxValueText, " bytes");
      return std::nullopt;
    }
    values[it.key()] = std::move(v);
  }
  return values;
}

framework::VoidTask DesktopRemoteConfig::FetchAsync(std::chrono::seconds cache_expiration) {
  framework::VoidTaskSource source;
  worker_->Post([this, source, cache_expiration] {
    if (abort_) {
      source.SetCanceled();
      return;
    }
    if (auto error = fetch(cache_expiration)) {
      if (*error == "cancelled") source.SetCanceled();
      else source.SetError(*error);
    } else {
      source.SetResult();
    }
  });
  return source.task();
}

framework::Task<bool> DesktopRemoteConfig::FetchAndActivateAsync() {
  framework::TaskSource<bool> source;
  worker_->Post([this, source] {
    if (abort_) {
      source.SetCanceled();
      return;
    }
    if (auto error = fetch(options_.minimum_fetch_interval)) {
      source.SetError(*error);
      return;
    }
    source.SetResult(activate());
  });
  return source.task();
}

std::optional<std::string> DesktopRemoteConfig::fetch(std::chrono::seconds max_age) {
  const Clock::time_point now = Clock::now();
  {
    std::lock_guard lock(mutex_);
    if (fetched_ && max_age.count() > 0 && now - fetched_at_ < max_age) {
      info_.last_fetch_status = LastFetchStatus::Success;
      info_.last_fetch_failure_reason = FetchFailureReason::Invalid;
      return std::nullopt;  // young enough: no traffic
    }
    if (info_.last_fetch_failure_reason == FetchFailureReason::Throttled && now < info_.throttled_end_time) {
      info_.last_fetch_status = LastFetchStatus::Failure;
      return std::string("throttled");
    }
    info_.last_fetch_status = LastFetchStatus::Pending;
  }
  Values values;
  bool throttled = false;
  std::chrono::seconds throttle_for{0};
  std::optional<std::string> error = read_source(values, throttled, throttle_for);
  std::lock_guard lock(mutex_);
  if (error) {
    info_.last_fetch_status = LastFetchStatus::Failure;
    info_.last_fetch_failure_reason = throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error;
    if (throttled) info_.throttled_end_time = Clock::now() + throttle_for;
    return error;
  }
  fetched_ = std::move(values);
  fetched_at_ = Clock::now();
  info_.last_fetch_status = LastFetchStatus::Success;
  info_.last_fetch_failure_reason = FetchFailureReason::Invalid;
  info_.fetch_time = fetched_at_;
  return std::nullopt;
}

std::optional<std::string> DesktopRemoteConfig::read_source(Values& out, bool& throttled,
                                                            std::chrono::seconds& throttle_for) {
  std::string why;
  if (options_.url.empty()) {
    std::filesystem::path file = options_.local_file;
    std::optional<std::string> text = read_file(file);
    if (!text && !options_.fallback_file.empty()) text = read_file(file = options_.fallback_file);
    if (!text) return "no remote values file at " + options_.local_file.string();
    auto values = ParseValues(*text, &why);
    if (!values) return file.string() + ": " + why;
    out = std::move(*values);
    return std::nullopt;
  }
  HttpRequest req;
  req.url = options_.url;
  req.timeout = options_.timeout;
  req.connect_timeout = options_.connect_timeout;
  req.abort = &abort_;
  HttpResponse res = HttpGet(req);
  if (!res.transport_ok) return res.error;
  if (res.status == 429) {
    throttled = true;
    throttle_for = res.retry_after_seconds ? std::chrono::seconds(*res.retry_after_seconds) : options_.default_throttle;
    return std::string("throttled by the server (HTTP 429)");
  }
  if (res.status != 200) return "the server answered HTTP " + std::to_string(res.status);
  auto values = ParseValues(res.body, &why);
  if (!values) return options_.url + ": " + why;
  out = std::move(*values);
  return std::nullopt;
}

bool DesktopRemoteConfig::activate() {
  Values values;
  Clock::time_point at;
  {
    std::lock_guard lock(mutex_);
    if (!fetched_) return false;
    if (*fetched_ == activated_) return false;
    activated_ = *fetched_;
    values = activated_;
    at = fetched_at_;
  }
  store_activated(values, at);
  return true;
}

void DesktopRemoteConfig::store_activated(const Values& values, Clock::time_point fetch_time) {
  if (options_.activated_file.empty()) return;
  nlohmann::json j{{"fetch_time_ms", to_ms(fetch_time)}, {"values", values}};
  const std::filesystem::path tmp = options_.activated_file.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    if (!out) {
      engine::log_error(engine::cat("Activated remote values could not be written to ", tmp.string(),
                                    "; the next run starts from the earlier ones"));
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, options_.activated_file, ec);
  if (ec)
    engine::log_error(engine::cat("Activated remote values could not be moved to ", options_.activated_file.string(),
                                  ": ", ec.message()));
}

void DesktopRemoteConfig::load_activated() {
  if (options_.activated_file.empty()) return;
  std::optional<std::string> text = read_file(options_.activated_file);
  if (!text) return;
  // Our own file holds an object of texts: two levels, never more.
  nlohmann::json j = text->size() <= kMaxText + 4096 && JsonDepth(*text) <= 2
                         ? nlohmann::json::parse(*text, nullptr, false)
                         : nlohmann::json(nlohmann::json::value_t::discarded);
  // Every field is checked before use: a field of the wrong type is damage
  // like any other, never an exception at every start.
  bool ok = j.is_object() && j.contains("values") && j["values"].is_object() &&
            (!j.contains("fetch_time_ms") || valid_fetch_time(j["fetch_time_ms"]));
  Values values;
  if (ok) {
    for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
      if (!it->is_string()) {
        ok = false;
        break;
      }
      values[it.key()] = it->get<std::string>();
    }
  }
  if (!ok) {
    // Keep the unreadable file for a look; start from the defaults.
    const std::filesystem::path aside = engine::aside_name(options_.activated_file);
    std::error_code ec;
    if (aside.empty()) ec = std::make_error_code(std::errc::file_exists);
    else std::filesystem::rename(options_.activated_file, aside, ec);
    if (ec) {
      engine::log_error(engine::cat("Activated remote values in ", options_.activated_file.string(),
                                    " cannot be read and could not be moved aside (",
                                    aside.empty() ? "no free name beside it" : ec.message(),
                                    "); it is left as it was and the defaults are used"));
    } else {
      engine::log_error(engine::cat("Activated remote values in ", options_.activated_file.string(),
                                    " cannot be read; moved to ", aside.string(), " and the defaults are used"));
    }
    return;
  }
  const int64_t ms = j.contains("fetch_time_ms") ? j["fetch_time_ms"].get<int64_t>() : 0;
  std::lock_guard lock(mutex_);
  activated_ = values;
  fetched_ = std::move(values);
  fetched_at_ = from_ms(ms);
  info_.fetch_time = fetched_at_;
}

ConfigInfo DesktopRemoteConfig::Info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::vector<std::string> DesktopRemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  keys.reserve(activated_.size());
  for (const auto& [k, v] : activated_) keys.push_back(k);
  return keys;
}

std::optional<ConfigValue> DesktopRemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = activated_.find(key);
  if (it == activated_.end()) return std::nullopt;
  return ConfigValue(it->second);
}

}  // namespace services
