// The save file on disk: encoding a record (MS-NRBF, then Triple DES), reading
// it back with the reason for any failure, the safe write with its backup, and
// moving an unreadable file aside. No engine needed; main thread only per file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "progress/user_data/des_encryption.h"
#include "progress/user_data/user_data.h"

namespace progress {

// Why a save file could not be read.
enum class SaveReadFailure {
  None,
  Missing,      // no file at the path
  Unreadable,   // the disk refused (permissions, I/O error, a folder in its place, too large)
  Cipher,       // empty, truncated to part of a block, or bad padding: damage or a different key
  Stream,       // decrypted, but the stream is damaged
  NotUserData,  // a well-formed stream whose root object is not a UserData record
};

const char* to_string(SaveReadFailure f);

struct SaveReadResult {
  std::optional<UserData> record;
  SaveReadFailure failure = SaveReadFailure::None;
  std::string error;               // what failed; empty on success
  std::vector<std::string> notes;  // tolerated oddities of the stream
};

struct SaveWriteResult {
  bool ok = false;
  std::string error;                  // the reason, when not ok
  std::vector<std::string> warnings;  // the save went through but something else did not
};

// Points of a save at which a test can stop the process, to show that a
// crash anywhere leaves a loadable file.
enum class SaveStep { TempWritten, TempSynced, BackupKept, Renamed };

struct SaveWriteOptions {
  std::function<void(SaveStep)> on_step;  // called after each step
};

// Larger files are refused unread: a record is well under a kilobyte.
inline constexpr std::uintmax_t kMaxSaveFileBytes = 16u << 20;

// The file names beside `path`.
std::filesystem::path BackupPathFor(const std::filesystem::path& path);     // "<name>.bak"
std::filesystem::path TempPathFor(const std::filesystem::path& path);       // "<name>.tmp"

std::vector<uint8_t> EncodeSaveBytes(const UserData& record, const DesEncryption& cipher, std::string* error);
SaveReadResult DecodeSaveBytes(std::span<const uint8_t> file_bytes, const DesEncryption& cipher);

SaveReadResult ReadSaveFile(const std::filesystem::path& path, const DesEncryption& cipher);

// Writes `bytes` as the whole file at `path` without ever leaving it half
// written: a temporary file in the same folder is written and flushed to
// disk, the file that was there is kept as "<name>.bak", the temporary file
// is renamed over `path` and the folder is flushed. On failure `path` is as
// it was and the reason is returned.
SaveWriteResult WriteFileSafely(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                const SaveWriteOptions& options = {});

// Moves an unreadable file to "<name>.unreadable-YYYYMMDD-HHMMSS" (UTC `now`,
// with "-2", "-3"... if taken) so it is kept, never overwritten. Returns the
// new path, or an error text.
struct MoveAsideResult {
  std::optional<std::filesystem::path> moved_to;
  std::string error;
};
MoveAsideResult MoveAside(const std::filesystem::path& path, std::chrono::system_clock::time_point now);

}  // namespace progress
