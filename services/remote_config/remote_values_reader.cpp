/*
 * Turns JSON text into a map of key to text, either from a reply or from the values kept between
 * runs. Both readers test length first, then nesting, and only then let the parser build its tree.
 * Each fills a local result and returns it after the last entry has passed, so a caller gets the
 * whole set or nothing. Only the reply reader tells the caller the reason for a refusal.
 */
#include "services/remote_config/remote_values_reader.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

namespace services {

namespace {

// A stored fetch time: whole milliseconds since 1970 that the clock can hold.
bool valid_fetch_time(const nlohmann::json& v) {
  using Clock = std::chrono::system_clock;
  // A time written with a fraction or exponent, such as 1.0, is stored as floating point and
  // refused here.
  if (!v.is_number_integer()) return false;
  const auto max_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
  // The parser stores non-negative integers as unsigned. Comparing before any cast keeps a value
  // above the signed range from wrapping to a negative one.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(max_ms);
  const int64_t ms = v.get<int64_t>();
  return ms >= 0 && ms <= max_ms;
}

}  // namespace

// One pass with a running depth: {"a":[1,"]"]} goes to 1 at the brace and 2 at the bracket, skips
// the quoted bracket and returns 2. Brackets are not matched by kind; malformed text is left to
// the parser.
int JsonNesting(const std::string& text) {
  int depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      // An escape covers exactly one character, so in "\\" the second backslash is used up and the
      // last quote still closes the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::optional<RemoteValues> ReadRemoteValues(const std::string& text, std::string* why) {
  if (text.size() > kMaxRemoteText) {
    if (why) *why = "the reply is longer than " + std::to_string(kMaxRemoteText) + " bytes";
    return std::nullopt;
  }
  if (JsonNesting(text) > kMaxRemoteDepth) {
    if (why) *why = "the reply nests deeper than " + std::to_string(kMaxRemoteDepth) + " levels";
    return std::nullopt;
  }
  // The false argument turns exceptions off; bad syntax gives a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (why) *why = "the reply is not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    if (why) *why = "the reply is not a JSON object of key -> value";
    return std::nullopt;
  }
  RemoteValues values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The number 5 becomes 5, true becomes true and null becomes null, while a string loses its
    // quotes.
    std::string v = it->is_string() ? it->get<std::string>() : it->dump();
    // The limit applies to the converted text, and a single value over it refuses the whole reply.
    if (v.size() > kMaxRemoteValueText) {
      if (why)
        *why = "the value of \"" + it.key() + "\" is longer than " + std::to_string(kMaxRemoteValueText) + " bytes";
      return std::nullopt;
    }
    values[it.key()] = std::move(v);
  }
  return values;
}

std::optional<ActivatedValues> ReadActivatedValues(const std::string& text) {
  // Our own file holds an object of texts: two levels, never more.
  if (text.size() > kMaxRemoteText * 2 || JsonNesting(text) > 2) return std::nullopt;
  // A failed parse gives a discarded value, which is not an object, so the next check refuses it
  // too.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // Every field is checked before use: a field of the wrong type is damage
  // like any other, never an exception at every start.
  if (!j.is_object() || !j.contains("values") || !j["values"].is_object()) return std::nullopt;
  if (j.contains("fetch_time_ms") && !valid_fetch_time(j["fetch_time_ms"])) return std::nullopt;
  ActivatedValues out;
  for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
    if (!it->is_string()) return std::nullopt;
    out.values[it.key()] = it->get<std::string>();
  }
  // A missing time is accepted and reads as 0; one that is present has already passed the range
  // check.
  out.fetch_time_ms = j.contains("fetch_time_ms") ? j["fetch_time_ms"].get<int64_t>() : 0;
  return out;
}

}  // namespace services
