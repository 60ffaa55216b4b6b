// UserDataManager owns the one user record of the running game: it loads it
// at start (recovering from a bad file), brings it up to date and saves it on
// request. One per engine (Instance); main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "progress/user_data/date_text.h"
#include "progress/user_data/save_file.h"
#include "progress/user_data/user_data.h"

namespace progress {

class UserDataManager {
 public:
  // Where the record in memory came from.
  enum class Source { None, File, Backup, New };

  struct LoadResult {
    Source source = Source::None;
    std::string error;  // why the file (and backup) could not be used; empty if the file loaded
  };

  static UserDataManager& Instance();

  // The record. Loads it first if Load has not run.
  UserData& GetService();

  // Sets up the save file's cipher. Callers pass GlobalConstants::DesKey().
  void InitDesEncrypt(std::string_view key);
  // Reads the record, or makes it:
  // - the file loads: it is the record (then CheckUpdateNewData);
  // - the file cannot be read: it is moved aside under a time-stamped name,
  //   one error line says why and where it went, and the backup is tried;
  // - no usable file or backup: a new record (Init), saved at once, and the
  //   player is told once that earlier progress could not be read;
  // - a file that cannot be moved aside is kept: nothing is saved over it,
  //   the player is told once, and every Save tries the move again.
  // Afterwards there is always a record in memory, and the game manager's
  // sound switches follow it.
  LoadResult Load();
  // A new record with the defaults, saved.
  void Init();
  // Unlock arrays grown to the catalogues of the game manager (made if there
  // is none yet), CurrentVersion
  // set to the application's version. Does not save.
  void CheckUpdateNewData();
  // Writes the record to dataFilePath. On failure the reason is returned (and
  // logged) and the file on disk is the previous one. Unreadable files still
  // in the way are first moved aside again; while one stays, nothing is written.
  SaveWriteResult Save();

  // "MM/dd/yyyy HH:mm:ss" (UTC).
  std::string TimeToString(DateTime timeconvert) const;
  // Reads a date text back: the form TimeToString writes, then the device's
  // conventions, then formatInfo. Text that none accepts gives nothing and a
  // warning; callers treat it as absent.
  std::optional<DateTime> ConvertTime(std::string_view timeCheck) const;

  std::filesystem::path dataFilePath;
  std::optional<UserData> userData;
  DateConventions formatInfo = DateConventions::FromPattern("dd/MM/yyyy HH:mm:ss");
  // The device's regional conventions (the culture of the environment).
  DateConventions deviceConventions = DateConventions::Device();
  Source source = Source::None;
  // The time that names moved-aside files (tests fix it).
  std::function<std::chrono::system_clock::time_point()> clock = [] { return std::chrono::system_clock::now(); };

 private:
  // Reads one file; on failure moves it aside (returning the error line's
  // text, and in `kept_at` where the unreadable file now is).
  std::optional<UserData> TryFile(const std::filesystem::path& path, const char* what, std::string& error,
                                  std::filesystem::path& kept_at);
  void TakeRecord(UserData record);
  // Tries again to move the unreadable files that were in the way; true when none is left.
  bool RetryMovesAside();
  // Unreadable files that could not be moved aside: nothing is saved over them.
  std::vector<std::filesystem::path> not_moved_;
};

}  // namespace progress
