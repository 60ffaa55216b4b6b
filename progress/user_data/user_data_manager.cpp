#include "progress/user_data/user_data_manager.h"

#include <algorithm>

#include "engine/engine.h"
#include "framework/notices/notice_texts.h"
#include "framework/notices/player_notices.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/file_io_helper.h"
#include "progress/user_data/global_constants.h"

namespace fs = std::filesystem;

namespace progress {

namespace {

struct CatalogueSizes {
  std::size_t pens;
  std::size_t erasers;
};

// The record's arrays follow the game manager's catalogues. The manager is
// made (with the catalogues of the assets) if the scene has none yet, so a
// record is never sized to a catalogue that does not exist.
CatalogueSizes Catalogues() {
  const GameManager& g = GameManager::Instance();
  return {g.ListBasePen.size(), g.ListBaseEraser.size()};
}

// A record that arrives after the manager started (the usual order at boot)
// must still switch the music and effects as the player left them.
void ApplySoundSwitches() {
  if (GameManager* g = GameManager::Find()) {
    g->SetupMusic();
    g->SetupSound();
  }
}

void LogNotes(const fs::path& path, const std::vector<std::string>& notes) {
  for (const auto& note : notes) engine::log_warning(engine::cat("Save file ", path.string(), ": ", note));
}

}  // namespace

UserDataManager& UserDataManager::Instance() {
  UserDataManager& m = engine::Engine::current().store().get<UserDataManager>();
  if (m.dataFilePath.empty()) {
    // Empty when this run has no data folder: the record then lives in memory only.
    m.dataFilePath = engine::app().data_path(GlobalConstants::UserDataSaveFile.substr(1));
  }
  return m;
}

UserData& UserDataManager::GetService() {
  if (!userData) Load();
  return *userData;
}

void UserDataManager::InitDesEncrypt(std::string_view key) { FileIOHelper::Instance().InitDesEnc(key); }

std::optional<UserData> UserDataManager::TryFile(const fs::path& path, const char* what, std::string& error,
                                                 fs::path& kept_at) {
  SaveReadResult r = FileIOHelper::Instance().ReadFile(path);
  if (r.record) {
    LogNotes(path, r.notes);
    return std::move(r.record);
  }
  if (r.failure == SaveReadFailure::Missing) return std::nullopt;
  // Never overwrite a file that could not be read: it may be the player's
  // progress under another key, or repairable by hand.
  const MoveAsideResult moved = MoveAside(path, clock());
  if (moved.moved_to) {
    kept_at = *moved.moved_to;
    error = engine::cat(what, " ", path.string(), " cannot be read (", to_string(r.failure), ": ", r.error,
                        "); moved to ", moved.moved_to->string());
  } else {
    kept_at = path;
    error = engine::cat(what, " ", path.string(), " cannot be read (", to_string(r.failure), ": ", r.error,
                        ") and cannot be moved aside (", moved.error,
                        "); it is kept and nothing is saved until it can be moved");
    if (std::find(not_moved_.begin(), not_moved_.end(), path) == not_moved_.end()) not_moved_.push_back(path);
    framework::PlayerNotices::Instance().Post(framework::NoticeKind::SavesPaused,
                                              framework::notice_text::SavesPaused(path.string()));
  }
  return std::nullopt;
}

bool UserDataManager::RetryMovesAside() {
  std::vector<fs::path> still;
  for (const fs::path& path : not_moved_) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) continue;  // gone by other hands: nothing in the way
    const MoveAsideResult moved = MoveAside(path, clock());
    if (moved.moved_to) {
      engine::log_warning(engine::cat("Save file ", path.string(), " that could not be read is now moved to ",
                                      moved.moved_to->string(), "; saving resumes"));
    } else {
      still.push_back(path);
    }
  }
  not_moved_ = std::move(still);
  return not_moved_.empty();
}

void UserDataManager::TakeRecord(UserData record) {
  userData = std::move(record);
  CheckUpdateNewData();
}

UserDataManager::LoadResult UserDataManager::Load() {
  LoadResult result;
  if (!FileIOHelper::Instance().desEncrypt) {
    engine::log_warning("UserDataManager: Load before InitDesEncrypt; using the configured save file key");
    InitDesEncrypt(GlobalConstants::DesKey());
  }

  if (dataFilePath.empty()) {
    // No data folder this run (the engine said so once): a fresh record in memory.
    const CatalogueSizes sizes = Catalogues();
    userData = NewUserData(sizes.pens, sizes.erasers);
    result.source = source = Source::New;
    ApplySoundSwitches();
    return result;
  }
  std::string main_error;
  fs::path main_kept_at;
  if (auto record = TryFile(dataFilePath, "Save file", main_error, main_kept_at)) {
    result.source = source = Source::File;
    TakeRecord(std::move(*record));
    ApplySoundSwitches();
    return result;
  }

  // An interrupted save or a bad file: the backup is the last good save.
  const fs::path backup = BackupPathFor(dataFilePath);
  const bool main_missing = main_error.empty();
  std::string backup_error;
  fs::path backup_kept_at;
  std::optional<UserData> record = TryFile(backup, "Backup", backup_error, backup_kept_at);
  if (record) {
    if (main_missing) {
      engine::log_warning(engine::cat("Save file ", dataFilePath.string(), " is missing; loaded the backup"));
    } else {
      engine::log_error(main_error + "; loaded the backup");
    }
    result.source = source = Source::Backup;
    result.error = main_missing ? "save file missing" : main_error;
    TakeRecord(std::move(*record));
    ApplySoundSwitches();
    return result;
  }
  if (!main_missing) {
    engine::log_error(main_error + (backup_error.empty() ? "; there is no backup, so a new record was started"
                                                         : "; trying the backup"));
  }
  if (!backup_error.empty()) engine::log_error(backup_error + "; starting a new record");
  if (!main_missing || !backup_error.empty()) {
    // Progress existed and is gone from play: the player must hear it from
    // the game, not from a log. Where the file was kept lets it be recovered.
    const fs::path& kept_at = main_missing ? backup_kept_at : main_kept_at;
    framework::PlayerNotices::Instance().Post(framework::NoticeKind::EarlierProgressUnreadable,
                                              framework::notice_text::EarlierProgressUnreadable(kept_at.string()));
  }

  result.error = main_error.empty() ? backup_error : main_error;
  result.source = source = Source::New;
  if (!not_moved_.empty()) {
    // Keep playing on a fresh record in memory, but leave the unread file alone.
    const CatalogueSizes sizes = Catalogues();
    userData = NewUserData(sizes.pens, sizes.erasers);
  } else {
    Init();
  }
  ApplySoundSwitches();
  return result;
}

void UserDataManager::Init() {
  const CatalogueSizes sizes = Catalogues();
  userData = NewUserData(sizes.pens, sizes.erasers);
  Save();
}

void UserDataManager::CheckUpdateNewData() {
  if (!userData) return;
  const CatalogueSizes sizes = Catalogues();
  const UserDataUpdate update = UpdateUserDataToCatalogues(*userData, sizes.pens, sizes.erasers, engine::app().version());
  for (const auto& note : update.notes) engine::log_info(engine::cat("User record: ", note));
}

SaveWriteResult UserDataManager::Save() {
  SaveWriteResult result;
  if (!userData) {
    result.error = "no record to save";
  } else if (dataFilePath.empty()) {
    result.error = "no data folder this run";
    return result;  // the engine reported the missing folder once; the record stays in memory
  } else if (!RetryMovesAside()) {
    result.error = engine::cat("the unreadable file ", not_moved_.front().string(),
                               " still cannot be moved aside, so it is not overwritten");
  } else {
    if (!FileIOHelper::Instance().desEncrypt) InitDesEncrypt(GlobalConstants::DesKey());
    result = FileIOHelper::Instance().SaveFile(dataFilePath, *userData);
  }
  if (!result.ok) engine::log_error(engine::cat("Save file ", dataFilePath.string(), " was not written: ", result.error));
  for (const auto& w : result.warnings) engine::log_warning(engine::cat("Save file: ", w));
  return result;
}

std::string UserDataManager::TimeToString(DateTime timeconvert) const { return FormatDateText(timeconvert); }

std::optional<DateTime> UserDataManager::ConvertTime(std::string_view timeCheck) const {
  // Our own form first: read under a day-first culture it would swap day and month.
  if (auto t = ParseExactDateText(timeCheck)) return t;
  if (auto t = ParseDateText(timeCheck, deviceConventions)) return t;
  if (auto t = ParseDateText(timeCheck, formatInfo)) return t;
  engine::log_warning(engine::cat("User record: date text \"", timeCheck, "\" cannot be read; treated as absent"));
  return std::nullopt;
}

}  // namespace progress
