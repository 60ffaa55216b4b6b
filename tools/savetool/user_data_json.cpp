/*
 * Converts the user record to JSON and back, with VisitUserDataFields supplying the names and
 * fields for both directions, so the two cannot disagree on the field list. Each visitor picks its
 * branch at compile time from the field's type: 32-bit integer, bool, optional text, and otherwise
 * an optional list of bools. Writing accepts any record, while reading checks presence, type and
 * range and then refuses names the record lacks.
 */
#include "tools/savetool/user_data_json.h"

#include <limits>
#include <set>
#include <type_traits>

using nlohmann::json;
using nlohmann::ordered_json;

// ordered_json keeps insertion order, so the output follows the order of the visit; plain json
// would sort the keys.
ordered_json UserDataToJson(const progress::UserData& d) {
  ordered_json j = ordered_json::object();
  progress::VisitUserDataFields(d, [&](std::string_view name, const auto& field) {
    using F = std::decay_t<decltype(field)>;
    const std::string key(name);
    if constexpr (std::is_same_v<F, int32_t> || std::is_same_v<F, bool>) {
      j[key] = field;
    } else if constexpr (std::is_same_v<F, std::optional<std::string>>) {
      j[key] = field ? ordered_json(*field) : ordered_json(nullptr);
    } else {
      if (!field) {
        j[key] = nullptr;
      } else {
        // An empty list becomes [] and an absent one null, and reading keeps the two apart.
        ordered_json a = ordered_json::array();
        for (bool b : *field) a.push_back(b);
        j[key] = std::move(a);
      }
    }
  });
  return j;
}

// `error` must be empty on entry, since any text in it counts as a failure. `out` is assigned only
// on success.
bool UserDataFromJson(const json& j, progress::UserData& out, std::string& error) {
  if (!j.is_object()) {
    error = "the JSON is not an object";
    return false;
  }
  std::set<std::string> known;
  progress::UserData d;
  progress::VisitUserDataFields(d, [&](std::string_view name, auto& field) {
    const std::string key(name);
    known.insert(key);
    // The visit runs on after a failure, so later fields return here and the first message is
    // kept.
    if (!error.empty()) return;
    if (!j.contains(key)) {
      error = "missing field " + key;
      return;
    }
    const json& v = j[key];
    using F = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<F, int32_t>) {
      // is_number_integer is also true for unsigned values, and get<int64_t> wraps the largest of
      // them: 18446744073709551615 reads as -1 and would pass both signed tests. The unsigned
      // comparison catches it. A number such as 1.0 is a float and is refused.
      if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
          v.get<int64_t>() > std::numeric_limits<int32_t>::max() ||
          (v.is_number_unsigned() && v.get<uint64_t>() > std::numeric_limits<int32_t>::max())) {
        error = "field " + key + " must be a 32-bit integer";
        return;
      }
      field = static_cast<int32_t>(v.get<int64_t>());
    } else if constexpr (std::is_same_v<F, bool>) {
      if (!v.is_boolean()) {
        error = "field " + key + " must be true or false";
        return;
      }
      field = v.get<bool>();
    } else if constexpr (std::is_same_v<F, std::optional<std::string>>) {
      if (v.is_null()) {
        field.reset();
      } else if (v.is_string()) {
        field = v.get<std::string>();
      } else {
        error = "field " + key + " must be a text or null";
      }
    } else {
      if (v.is_null()) {
        field.reset();
        return;
      }
      if (!v.is_array()) {
        error = "field " + key + " must be a list of true/false or null";
        return;
      }
      std::vector<bool> values;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_boolean()) {
          error = "field " + key + " entry " + std::to_string(i) + " must be true or false";
          return;
        }
        values.push_back(v[i].get<bool>());
      }
      field = std::move(values);
    }
  });
  if (!error.empty()) return false;
  // Runs once every expected field has been found, so a misspelt name is reported as the missing
  // field, not as the unknown one.
  for (const auto& [key, value] : j.items()) {
    if (!known.count(key)) {
      error = "unknown field " + key;
      return false;
    }
  }
  out = std::move(d);
  return true;
}
