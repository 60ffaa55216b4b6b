// Writes a UserData record as one MS-NRBF stream (the save file's plaintext).
// Pure function of the record; any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "progress/user_data/user_data.h"

namespace progress {

// The library name written in the BinaryLibrary record. Readers do not check it.
inline constexpr std::string_view kUserDataLibraryName = "inkride";

// The stream, in this order: header, library, the class record with member
// names and types and the member values inline (strings as BinaryObjectString
// or ObjectNull, arrays as MemberReference or ObjectNull), one
// ArraySinglePrimitive per referenced array in reference order, MessageEnd.
// Object ids: root 1, library 2, then 3, 4, ... in member order. The output is
// a function of the record alone, so equal records give equal bytes.
std::vector<uint8_t> SerializeUserData(const UserData& record);

// The same, appended to `out` (lets a caller reuse one buffer).
void SerializeUserDataInto(const UserData& record, std::vector<uint8_t>& out);

}  // namespace progress
