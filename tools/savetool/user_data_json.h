// The user record as JSON for the save-file tool: field names and order as
// in UserData, absent texts and arrays as null. Pure; any thread.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "progress/user_data/user_data.h"

nlohmann::ordered_json UserDataToJson(const progress::UserData& d);

// Strict: an object with every field of the record and nothing else, each of
// its type (texts and arrays may be null). On failure `error` says which field.
bool UserDataFromJson(const nlohmann::json& j, progress::UserData& out, std::string& error);
