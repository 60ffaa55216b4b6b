/*
 * Fetches remote values on a worker thread, from a web address or a local file, and serves the
 * activated ones to readers. Values pass through two stages: fetch() puts a parsed set in
 * fetched_, and activate() copies it to activated_, where Keys and GetValue look, and saves it for
 * the next run. The constructor reloads that saved set, so values are available before the first
 * fetch. mutex_ guards both sets and info_, since jobs change them while other threads may read.
 */
#include "services/remote_config/desktop_remote_config.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/data_folder_files.h"
#include "engine/core/engine.h"
#include "services/platform/http_client.h"
#include "services/platform/worker_thread.h"
#include "services/remote_config/remote_values_reader.h"

namespace services {

namespace {

using Clock = std::chrono::system_clock;

// Gives nullopt for a missing path, a directory or a file that cannot be opened. An empty file
// gives an empty string, which then goes to the parser.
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

}  // namespace

DesktopRemoteConfigOptions DesktopRemoteConfigOptions::FromSettings() {
  const engine::Settings& s = engine::settings();
  DesktopRemoteConfigOptions o;
  o.url = s.get_string("remote_config.url", "");
  // Multiplied before the cast so fractions of a second survive: 2.5 becomes 2500 ms.
  o.timeout = std::chrono::milliseconds(static_cast<int64_t>(s.get_double("remote_config.timeout_seconds", 10) * 1000));
  o.connect_timeout =
      std::chrono::milliseconds(static_cast<int64_t>(s.get_double("remote_config.connect_timeout_seconds", 5) * 1000));
  o.local_file = engine::per_user_file("remote_config.local_file", "remote_config.json");
  if (auto shipped = engine::resources().locate("config/remote_config.json")) o.fallback_file = *shipped;
  o.activated_file = engine::per_user_file("remote_config.activated_file", "remote_config_active.json");
  // Cut to whole seconds, so 0.5 becomes 0, which fetch() takes as no reuse of earlier values. The
  // default of 43200 is 12 hours.
  o.minimum_fetch_interval =
      std::chrono::seconds(static_cast<int64_t>(s.get_double("remote_config.minimum_fetch_interval_seconds", 43200)));
  return o;
}

DesktopRemoteConfig::DesktopRemoteConfig(DesktopRemoteConfigOptions options)
    : options_(std::move(options)), worker_(std::make_unique<WorkerThread>()) {
  load_activated();
}

// abort_ must be set before the worker is reset: jobs still queued then cancel their tasks instead
// of fetching. They hold a bare this, so the worker has to finish them while the members still
// exist.
DesktopRemoteConfig::~DesktopRemoteConfig() {
  abort_ = true;  // a transfer in flight gives up at its next progress call
  worker_.reset();
}

void DesktopRemoteConfig::Drain() { worker_->Drain(); }

std::optional<DesktopRemoteConfig::Values> DesktopRemoteConfig::ParseValues(const std::string& text, std::string* why) {
  return ReadRemoteValues(text, why);
}

// The job's copy of source completes the task returned here, on the worker thread. Jobs run one
// after another, so two fetches never overlap.
framework::VoidTask DesktopRemoteConfig::FetchAsync(std::chrono::seconds cache_expiration) {
  framework::VoidTaskSource source;
  worker_->Post([this, source, cache_expiration] {
    if (abort_) {
      source.SetCanceled();
      return;
    }
    if (auto error = fetch(cache_expiration)) {
      // The exact text matters: read_source passes on HttpGet's error unchanged, and any other
      // wording ends the task as an error.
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
    // Runs in the same job as the fetch, so no other job can replace fetched_ in between. A result
    // of false means there was nothing new to activate, not that the fetch failed.
    source.SetResult(activate());
  });
  return source.task();
}

std::optional<std::string> DesktopRemoteConfig::fetch(std::chrono::seconds max_age) {
  const Clock::time_point now = Clock::now();
  {
    std::lock_guard lock(mutex_);
    // With a max_age of 43200 s, values fetched 3600 s ago are reused; a max_age of 0 skips this
    // check.
    if (fetched_ && max_age.count() > 0 && now - fetched_at_ < max_age) {
      info_.last_fetch_status = LastFetchStatus::Success;
      info_.last_fetch_failure_reason = FetchFailureReason::Invalid;
      return std::nullopt;  // young enough: no traffic
    }
    // The reason stays Throttled, so further calls are turned away here until the end time passes.
    if (info_.last_fetch_failure_reason == FetchFailureReason::Throttled && now < info_.throttled_end_time) {
      info_.last_fetch_status = LastFetchStatus::Failure;
      return std::string("throttled");
    }
    info_.last_fetch_status = LastFetchStatus::Pending;
  }
  Values values;
  bool throttled = false;
  std::chrono::seconds throttle_for{0};
  // Called without the lock, so readers do not wait for a slow transfer. The result stays in
  // locals until the lock is taken again, and a failure leaves fetched_ as it was.
  std::optional<std::string> error = read_source(values, throttled, throttle_for);
  std::lock_guard lock(mutex_);
  if (error) {
    info_.last_fetch_status = LastFetchStatus::Failure;
    info_.last_fetch_failure_reason = throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error;
    // Counted from the reply, not from the start of the fetch, which may lie a whole timeout
    // earlier.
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
    // The fallback stands in for a local file that cannot be read, not for one that fails to
    // parse. Assigning to file makes a later parse error name the file really used.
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
    // A reply asking for 120 seconds blocks fetches for 120 seconds; without that header
    // default_throttle applies.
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
    // Equal values skip the write as well, so the saved file keeps its earlier fetch time.
    if (*fetched_ == activated_) return false;
    activated_ = *fetched_;
    // Copied under the lock so that the file can be written after it is released.
    values = activated_;
    at = fetched_at_;
  }
  store_activated(values, at);
  return true;
}

void DesktopRemoteConfig::store_activated(const Values& values, Clock::time_point fetch_time) {
  if (options_.activated_file.empty()) return;
  nlohmann::json j{{"fetch_time_ms", to_ms(fetch_time)}, {"values", values}};
  // Written beside the real file and then renamed over it, so a failed write leaves the earlier
  // set in place for the next run.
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
  std::optional<ActivatedValues> read = ReadActivatedValues(*text);
  const bool ok = read.has_value();
  if (!ok) {
    // Keep the unreadable file for a look; start from the defaults.
    const std::filesystem::path aside = engine::aside_name(options_.activated_file);
    std::error_code ec;
    // No free name means no rename is tried; the made-up error code leads into the same failure
    // branch.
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
  const int64_t ms = read->fetch_time_ms;
  std::lock_guard lock(mutex_);
  activated_ = read->values;
  // Also counts as the last fetch, so the age check carries over between runs: a set fetched an
  // hour before a restart still satisfies a 12-hour limit.
  fetched_ = std::move(read->values);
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

// A key that was fetched but not yet activated is not found; nullopt leaves the default to the
// caller.
std::optional<ConfigValue> DesktopRemoteConfig::GetValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = activated_.find(key);
  if (it == activated_.end()) return std::nullopt;
  return ConfigValue(it->second);
}

}  // namespace services
