// Reading remote values from text: a reply or a local file (a JSON object of
// key -> value) and the file of activated values kept between runs. Limits
// on length and nesting are checked before the JSON parser sees the text, so
// no input can exhaust the stack. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace services {

using RemoteValues = std::map<std::string, std::string>;

inline constexpr size_t kMaxRemoteText = 1 << 20;
inline constexpr size_t kMaxRemoteValueText = 64 * 1024;
inline constexpr int kMaxRemoteDepth = 16;  // the object of values is depth 1

// How deep arrays and objects nest in a JSON text, counted outside strings
// without parsing.
int JsonNesting(const std::string& text);

// Strings as they are, other values in their JSON form. Nothing, with `why`,
// when the text is not an object, is longer than kMaxRemoteText, nests deeper
// than kMaxRemoteDepth or holds a value whose text is longer than
// kMaxRemoteValueText.
std::optional<RemoteValues> ReadRemoteValues(const std::string& text, std::string* why);

struct ActivatedValues {
  RemoteValues values;
  int64_t fetch_time_ms = 0;
};
// {"fetch_time_ms": n, "values": {key: text}}; nothing when any part is not
// so (the caller sets the file aside).
std::optional<ActivatedValues> ReadActivatedValues(const std::string& text);

}  // namespace services
