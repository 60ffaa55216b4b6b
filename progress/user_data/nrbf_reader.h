// Reads a UserData record from an MS-NRBF stream (the save file's plaintext).
// Self-contained and pure: any thread; bad input gives an error, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "progress/user_data/user_data.h"

namespace progress {

struct UserDataStreamResult {
  std::optional<UserData> record;  // set on success
  // The stream is well formed but its root object is not a UserData record.
  bool not_user_data = false;
  std::string error;               // what failed and where; empty on success
  // Oddities that were tolerated (missing or unknown members), for the log.
  std::vector<std::string> notes;
};

// Accepts any stream of the record that the format permits: any library name,
// object ids in any order, strings and arrays inline or referenced (before or
// after the class record), ObjectNull for absent strings and arrays, the class
// with or without member types, members in any order. Members the record does
// not have are ignored; members it has that the stream lacks keep the values
// of a new record. Bytes after MessageEnd are ignored.
UserDataStreamResult ReadUserDataStream(std::span<const uint8_t> bytes);

}  // namespace progress
