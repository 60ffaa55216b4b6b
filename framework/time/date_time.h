// DateTime: a calendar date with a time of day, to 100-nanosecond ticks since
// 1 January of year 1, tagged with its kind (universal, local or unspecified),
// and TimeSpan, a signed tick count. Local conversions use the device's time
// zone (TZ). Pure values; any thread.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

namespace framework {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct TimeSpan {
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  int64_t ticks = 0;

  static TimeSpan FromDays(double d) { return {static_cast<int64_t>(d * kTicksPerDay)}; }
  static TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
  // Components, each truncated toward zero (negative for a negative span).
  int64_t Days() const { return ticks / kTicksPerDay; }
  int64_t Hours() const { return (ticks / kTicksPerHour) % 24; }
  int64_t Minutes() const { return (ticks / kTicksPerMinute) % 60; }
  int64_t Seconds() const { return (ticks / kTicksPerSecond) % 60; }
  int64_t Milliseconds() const { return (ticks / kTicksPerMillisecond) % 1000; }
  double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
  double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }
  auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999

  int64_t ticks = 0;  // wall-clock ticks in this value's own kind
  DateTimeKind kind = DateTimeKind::Unspecified;

  // The instant `t` in universal time, or in the device's local time.
  static DateTime FromUtc(std::chrono::system_clock::time_point t);
  static DateTime FromLocal(std::chrono::system_clock::time_point t);
  // Now from the device clock, in local time.
  static DateTime Now();
  static DateTime Civil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        DateTimeKind kind = DateTimeKind::Local);

  // The instant this value names (local and unspecified read as local time).
  std::chrono::system_clock::time_point ToTimePoint() const;
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // The signed 64-bit binary form: kind in the top two bits, ticks below;
  // a local time stores the ticks of the same instant in universal time.
  int64_t ToBinary() const;
  // The inverse; a local value comes back in the device's local time.
  static DateTime FromBinary(int64_t binary);

  int Year() const;
  int Month() const;  // 1..12
  int Day() const;    // 1..31
  int Hour() const { return static_cast<int>((ticks / TimeSpan::kTicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks / TimeSpan::kTicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks / TimeSpan::kTicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((ticks / TimeSpan::kTicksPerMillisecond) % 1000); }
  int DayOfWeek() const;  // Sunday = 0 .. Saturday = 6
  static int DaysInMonth(int year, int month);

  // The same date at 00:00, same kind.
  DateTime Date() const { return {ticks - ticks % TimeSpan::kTicksPerDay, kind}; }
  DateTime Add(TimeSpan d) const { return {ticks + d.ticks, kind}; }
  DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
  DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }

  // Differences and comparisons look at the ticks only, whatever the kinds.
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return {a.ticks - b.ticks}; }
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

// "MM/dd/yyyy HH:mm:ss", the date-and-time text of log lines.
std::string FormatDateTime(const DateTime& t);
// English weekday name: "Sunday" .. "Saturday".
const char* DayOfWeekName(int day_of_week);

}  // namespace framework
