// The per-user files a setting may name: a plain file name in the data
// folder, never a folder, never a path elsewhere, and never another per-user
// file (the save, the preference store, the settings, the lock, or the file
// another such setting names), so a mistyped setting cannot move or
// overwrite the player's progress. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The settings that name a per-user file; each may not name the file of one
// listed before it.
inline constexpr std::string_view kPerUserFileSettings[] = {
    "remote_config.local_file", "remote_config.activated_file", "analytics.event_log"};

// Whether `name` may be used by the setting `key`: empty `why` when it may.
std::string check_per_user_file_name(std::string_view key, std::string_view name);
// The data folder's path for the file the setting `key` names. A name that
// may not be used gives one error line (naming the setting, its value and
// why) and `fallback` is used instead (nothing, when the fallback may not be
// used either: that file is kept in memory this run). An empty value stays empty when
// `empty_allowed` (the file is then not written). Empty without a data folder.
std::filesystem::path per_user_file(std::string_view key, std::string_view fallback, bool empty_allowed = false);

}  // namespace engine
