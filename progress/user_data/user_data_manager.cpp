#include "progress/user_data/user_data_manager.h"

#include "engine/engine.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/file_io_helper.h"
#include "progress/user_data/global_constants.h"

namespace fs = std::filesystem;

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

std::optional<UserData> UserDataManager::TryFile(const fs::path& path, const char* what, std::string& error) {
  SaveReadResult r = FileIOHelper::Instance().ReadFile(path);
  if (r.record) {
    LogNotes(path, r.notes);
    return std::move(r.record);
  }
  if (r.failure == SaveReadFailure::Missing) return std::nullopt;
  // Never overwrite a file that could not be read: it may be the player's
  // progress under another key, or repairable by hand.
  const MoveAsideResult moved = MoveAside(path, std::chrono::system_clock::now());
  if (moved.moved_to) {
    error = engine::cat(what, " ", path.string(), " cannot be read (", to_string(r.failure), ": ", r.error,
                        "); moved to ", moved.moved_to->string());
  } else {
    error = engine::cat(what, " ", path.string(), " cannot be read (", to_string(r.failure), ": ", r.error,
                        ") and cannot be moved aside (", moved.error, "); it is kept and this run will not save");
    saves_refused_ = true;
  }
  return std::nullopt;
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
    return result;
  }
  std::string main_error;
  if (auto record = TryFile(dataFilePath, "Save file", main_error)) {
    result.source = source = Source::File;
    TakeRecord(std::move(*record));
    return result;
  }

  // An interrupted save or a bad file: the backup is the last good save.
  const fs::path backup = BackupPathFor(dataFilePath);
  const bool main_missing = main_error.empty() && !saves_refused_;
  std::string backup_error;
  std::optional<UserData> record = TryFile(backup, "Backup", backup_error);
  if (!main_error.empty()) {
    engine::log_error(main_error + (record ? "; loaded the backup" : "; trying the backup"));
  }
  if (record) {
    if (main_missing) {
      engine::log_warning(engine::cat("Save file ", dataFilePath.string(), " is missing; loaded the backup"));
    }
    result.source = source = Source::Backup;
    result.error = main_missing ? "save file missing" : main_error;
    TakeRecord(std::move(*record));
    return result;
  }
  if (!backup_error.empty()) engine::log_error(backup_error + "; starting a new record");

  result.error = main_error.empty() ? backup_error : main_error;
  result.source = source = Source::New;
  if (saves_refused_) {
    // Keep playing on a fresh record in memory, but leave the unread file alone.
    const CatalogueSizes sizes = Catalogues();
    userData = NewUserData(sizes.pens, sizes.erasers);
    return result;
  }
  Init();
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
  } else if (saves_refused_) {
    result.error = "an unreadable save file could not be moved aside, so it is not overwritten";
  } else if (dataFilePath.empty()) {
    result.error = "no data folder this run";
    return result;  // the engine reported the missing folder once; the record stays in memory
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
