/*
 * Turns a setting's value into a path in the data folder, or refuses it. per_user_file reads the
 * name, has check_per_user_file_name judge it, and on refusal tries the fallback by the same
 * check. The check answers with a reason in words, and an empty answer means the name may be used.
 */
#include "engine/core/data_folder_files.h"

#include <set>

#include "engine/core/engine.h"

namespace engine {

namespace {

// Files of the program's own in the data folder that no setting may name.
constexpr std::string_view kOwnFiles[] = {"prefs.db",      "prefs.db-wal",     "prefs.db-shm",     "prefs.db-journal",
                                          "settings.json", "inkride.lock",     "GameData.dat",     "GameData.dat.bak",
                                          "GameData.dat.tmp", "GameData.dat.bak.tmp"};

// The name may hold a NUL, which would cut the printed line short, so it is spelled out as two
// characters.
std::string shown(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

}  // namespace

std::string check_per_user_file_name(std::string_view key, std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.find('\0') != std::string_view::npos) return "it holds a NUL character";
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return "it is not a plain file name (a folder part is not allowed)";
  if (name == "." || name == "..") return "it names a folder";
  for (std::string_view own : kOwnFiles)
    if (name == own) return cat("it is the program's own file ", own);
  // Against the settings listed before this one: the first to name a file has it.
  const Settings& s = settings();
  // If the first and third settings both say "a.json", the first keeps it and the third is
  // refused. An unset one reads as "", which cannot match, since an empty name was turned away
  // above.
  for (std::string_view other : kPerUserFileSettings) {
    if (other == key) break;
    if (s.get_string(other, "") == name) return cat("it is the file the setting ", other, " names");
  }
  const std::filesystem::path dir = app().data_dir();
  std::error_code ec;
  // A file that does not exist yet passes; the error code keeps a failed lookup from throwing.
  if (!dir.empty() && std::filesystem::is_directory(dir / std::string(name), ec)) return "it names a folder";
  return {};
}

std::filesystem::path per_user_file(std::string_view key, std::string_view fallback, bool empty_allowed) {
  const std::string name = settings().get_string(key, fallback);
  if (name.empty() && empty_allowed) return {};
  std::string why = check_per_user_file_name(key, name);
  if (why.empty()) return app().data_path(name);
  const bool fallback_ok = check_per_user_file_name(key, fallback).empty();
  // Said once per run, however many readers ask.
  struct Said {
    std::set<std::string> lines;
  };
  const std::filesystem::path instead = fallback_ok ? app().data_path(fallback) : std::filesystem::path();
  // The key and name together mark a line as said, so a changed value is reported again.
  if (!Engine::current().store().get<Said>().lines.insert(cat(key, '\n', name)).second) return instead;
  log_error(cat("Setting ", key, " = '", shown(name), "' cannot be used: ", why, "; ",
                fallback_ok ? cat(fallback, " is used instead") : std::string("that file is not written this run")));
  return instead;
}

}  // namespace engine
