/*
 * Builds one table of settings from three layers, each applied over the last: the defaults file,
 * the user file and the command line. The defaults file fills values_ and so decides which keys
 * are known; apply_overrides then takes a later value only for a known key and a matching type.
 * The typed getters check the type again and give the caller's fallback when it does not fit.
 */
#include "engine/core/settings.h"

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

using nlohmann::json;

namespace {

// What a value is, in the words of the error line: JSON calls 3 and 0.5 both
// numbers, but an integer setting takes only whole ones.
const char* kind_name(const json& v) {
  // Integers must be tested first, because is_number is true for them as well.
  if (v.is_number_integer()) return "integer";
  if (v.is_number()) return "number";
  return v.type_name();
}

// A setting documented in seconds is a length of time: any number of
// seconds, even when its default happens to be whole.
bool in_seconds(const json& entry) {
  if (!entry.contains("doc") || !entry["doc"].is_string()) return false;
  return entry["doc"].get<std::string>().find("seconds") != std::string::npos;
}

}  // namespace

// Here a is the value held now and b the new one. With 3 held, 0.5 is refused unless any_number is
// set; with 0.5 held, 3 is accepted.
static bool same_kind(const json& a, const json& b, bool any_number) {
  if (a.is_number() && b.is_number()) {
    // An integer setting must stay whole; a real one takes any number.
    return any_number || !(a.is_number_integer() && !b.is_number_integer());
  }
  return a.type() == b.type();
}

// The required flag only decides whether an unreadable file is logged. On false, out may hold
// something other than an object, so callers use it only on true.
static bool read_json_file(const std::filesystem::path& file, json& out, bool required) {
  std::ifstream in(file);
  if (!in) {
    if (required) log_error(cat("Settings file ", file.string(), " cannot be read; built-in defaults are used"));
    return false;
  }
  try {
    out = json::parse(in);
  } catch (const std::exception& ex) {
    log_error(cat("Settings file ", file.string(), " does not parse (", ex.what(), "); its values are ignored"));
    return false;
  }
  if (!out.is_object()) {
    log_error(cat("Settings file ", file.string(), " is not a JSON object; its values are ignored"));
    return false;
  }
  return true;
}

void Settings::load(const std::filesystem::path& defaults_file, const std::filesystem::path& user_file,
                    const std::vector<std::pair<std::string, std::string>>& overrides) {
  json defaults;
  if (read_json_file(defaults_file, defaults, true)) {
    for (auto& [key, entry] : defaults.items()) {
      if (entry.is_object() && entry.contains("default")) {
        values_[key] = entry["default"];
        if (in_seconds(entry)) in_seconds_.insert(key);
      } else {
        log_error(cat("Settings file ", defaults_file.string(), ": key '", key, "' has no \"default\""));
      }
    }
  }
  json user;
  // The exists test keeps a missing user file silent, as it is optional.
  if (!user_file.empty() && std::filesystem::exists(user_file) && read_json_file(user_file, user, false))
    apply_overrides(user, user_file.string());
  json cli = json::object();
  for (auto& [k, v] : overrides) {
    // A value that reads as JSON keeps its type; anything else is text.
    json parsed = json::parse(v, nullptr, false);
    // With exceptions off, a failed parse gives a discarded value. So 3 becomes an integer, true a
    // boolean and hello a string; a string setting that should hold 12 needs the JSON quotes. A
    // key given twice keeps its last value.
    cli[k] = parsed.is_discarded() ? json(v) : parsed;
  }
  apply_overrides(cli, "the command line");
}

void Settings::apply_overrides(const json& layer, const std::string& source) {
  for (auto& [key, value] : layer.items()) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      log_warning(cat("Setting '", key, "' from ", source, " is not a known setting; ignored"));
      continue;
    }
    if (!same_kind(*it, value, in_seconds_.contains(key))) {
      log_error(cat("Setting '", key, "' in ", source, " has the wrong type (", kind_name(value), ", expected ",
                    in_seconds_.contains(key) ? "number" : kind_name(*it), "); the default is used"));
      // A refused value leaves the one from the earlier layers in place.
      continue;
    }
    *it = value;
  }
}

// The pointer leads into values_, so a later set of the same key changes what it shows.
const json* Settings::get(std::string_view key) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? nullptr : &*it;
}

std::string Settings::get_string(std::string_view key, std::string_view fallback) const {
  const json* v = get(key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}
int Settings::get_int(std::string_view key, int fallback) const {
  const json* v = get(key);
  // A stored 2.0 is not an integer and gives the fallback, while get_double accepts a stored 2.
  return v && v->is_number_integer() ? v->get<int>() : fallback;
}
double Settings::get_double(std::string_view key, double fallback) const {
  const json* v = get(key);
  return v && v->is_number() ? v->get<double>() : fallback;
}
bool Settings::get_bool(std::string_view key, bool fallback) const {
  const json* v = get(key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

// Unlike the override layers, this checks neither the type nor whether the key is known.
void Settings::set(std::string_view key, json value) { values_[std::string(key)] = std::move(value); }

Settings& settings() { return Engine::current().settings(); }

}  // namespace engine
