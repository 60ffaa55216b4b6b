// Date texts of the user record (the last counted login): writing them and
// reading them back under the device's regional conventions. Pure; any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace progress {

// A UTC date and time to the second.
using DateTime = std::chrono::sys_seconds;

// The part of a culture's conventions that reading a numeric date needs: the
// order of day, month and year in its short date pattern.
struct DateConventions {
  enum class FieldOrder { MonthDayYear, DayMonthYear, YearMonthDay };
  FieldOrder order = FieldOrder::MonthDayYear;
  std::string name;  // the culture or pattern it came from, for the log

  // From an ICU locale name such as "en_US" or "de_DE" (its short date pattern).
  static DateConventions ForLocale(std::string_view locale);
  // The device's conventions: ICU's default locale, taken from the environment.
  static DateConventions Device();
  // From a pattern such as "dd/MM/yyyy HH:mm:ss" (the first of d, M and y decides).
  static DateConventions FromPattern(std::string_view pattern);
};

// "MM/dd/yyyy HH:mm:ss" with '/' and ':' as written, whatever the device.
std::string FormatDateText(DateTime t);

// Exactly "MM/dd/yyyy HH:mm:ss" (two-digit fields, four-digit year).
std::optional<DateTime> ParseExactDateText(std::string_view text);

// The general numeric reading: an ISO date (yyyy-MM-dd, with 'T' or a space
// before the time) in any culture, else three numbers separated by '/', '-'
// or '.' in the order of `conventions`; optionally a time H:mm[:ss[.fff]]
// with AM/PM, and a trailing "Z", "UTC" or "GMT". Two-digit years fall in
// 1950..2049. Returns nothing for text that is not a real date.
std::optional<DateTime> ParseDateText(std::string_view text, const DateConventions& conventions);

}  // namespace progress
