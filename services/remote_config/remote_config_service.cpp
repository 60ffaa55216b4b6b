/*
 * Gives the fetch enums a text form and reads a value's text as a boolean by comparing the whole
 * lower-cased word with two fixed lists.
 */
#include "services/remote_config/remote_config_service.h"

#include <algorithm>
#include <cctype>

namespace services {

const char* to_string(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Pending";
}

const char* to_string(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Invalid";
}

std::optional<bool> ConfigValue::BooleanValue() const {
  std::string t = text_;
  // The unsigned char parameter matters, since tolower is undefined for negative char values.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
    if (t == yes) return true;
  // Nothing is trimmed, so "true" with a trailing space matches neither list and gives nullopt.
  for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
    if (t == no) return false;
  return std::nullopt;
}

}  // namespace services
