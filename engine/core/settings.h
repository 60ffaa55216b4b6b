// Settings: one file of documented defaults (assets/config/settings.json,
// each key {"default": value, "doc": "..."}), overridden by settings.json in
// the per-user data folder and then by --set key=value on the command line.
// A file that does not parse or a value of the wrong type gives one error
// line naming the file and the key; the default is used. A setting whose doc
// says it is in seconds takes any number, whole or not. Main thread only.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  Settings() = default;
  // Reads the defaults file, then the user file (if present), then overrides.
  void load(const std::filesystem::path& defaults_file, const std::filesystem::path& user_file,
            const std::vector<std::pair<std::string, std::string>>& overrides);

  // The value for key, or `fallback` when the key is unknown or holds another type.
  std::string get_string(std::string_view key, std::string_view fallback = "") const;
  int get_int(std::string_view key, int fallback = 0) const;
  double get_double(std::string_view key, double fallback = 0) const;
  bool get_bool(std::string_view key, bool fallback = false) const;
  const nlohmann::json* get(std::string_view key) const;
  bool has(std::string_view key) const { return get(key) != nullptr; }
  // Replaces a value for this run (tests, tools).
  void set(std::string_view key, nlohmann::json value);
  const nlohmann::json& values() const { return values_; }

 private:
  void apply_overrides(const nlohmann::json& layer, const std::string& source);
  nlohmann::json values_ = nlohmann::json::object();
  std::set<std::string, std::less<>> in_seconds_;  // keys documented in seconds
};

Settings& settings();

}  // namespace engine
