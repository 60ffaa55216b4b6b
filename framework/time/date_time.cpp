/*
 * Converts tick counts to and from calendar fields, system clock time points and a packed 64-bit
 * form. Calendar arithmetic goes through std::chrono, while zone offsets come from the C library
 * in whole seconds. Each zone conversion therefore floors the ticks to unix seconds, looks up the
 * offset there and shifts the original ticks by it, so the fraction of a second survives.
 * Conversions to a time point or to the binary form of a local value pass through universal time
 * first.
 */
#include "framework/time/date_time.h"

#include <ctime>
#include <cstdio>

namespace framework {

namespace {

using namespace std::chrono;

// The binary form gives ticks the low 62 bits and the kind the top two. kMaxTicks, about 3.16e18,
// fits below 2^62, about 4.61e18.
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
constexpr uint64_t kKindShift = 62;
constexpr int64_t kTicksMask = kTicksCeiling - 1;

sys_days epoch_day() { return sys_days{year{1} / January / 1}; }

// Expects ticks of zero or more, because the division truncates toward zero instead of down to the
// previous day.
year_month_day civil(int64_t ticks) {
  const int64_t days = ticks / TimeSpan::kTicksPerDay;
  return year_month_day{epoch_day() + std::chrono::days{days}};
}

// Seconds east of UTC of the device's zone at a UTC instant (unix seconds).
int64_t local_offset_at_utc(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  std::tm tm{};
  // When the lookup fails, local time is treated as equal to universal time.
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

// Seconds east of UTC for a local wall time (unix-style seconds of the wall
// clock); an hour skipped or repeated by a clock change takes the zone's choice.
int64_t local_offset_at_wall(int64_t wall_seconds) {
  int64_t days = wall_seconds / 86400;
  int64_t rem = wall_seconds % 86400;
  // Before 1970 the remainder is negative, so a day is borrowed: -1 becomes day -1 with 86399
  // seconds, 23:59:59 on 31 December 1969.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(rem / 3600);
  tm.tm_min = static_cast<int>(rem / 60 % 60);
  tm.tm_sec = static_cast<int>(rem % 60);
  // A negative flag makes mktime work out for itself whether daylight saving applies.
  tm.tm_isdst = -1;
  const time_t utc = mktime(&tm);
  // -1 is mktime's failure value, and also the real instant one second before 1970. Either way the
  // offset is looked up as if the wall seconds were universal.
  if (utc == static_cast<time_t>(-1)) return local_offset_at_utc(wall_seconds);
  return wall_seconds - static_cast<int64_t>(utc);
}

// Rounds down, unlike plain division: -1 tick over 10,000,000 gives second -1, not 0, so instants
// just before 1970 fall in the right second.
int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

DateTime DateTime::FromUtc(system_clock::time_point t) {
  const int64_t since_epoch = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(t.time_since_epoch()).count();
  return {kUnixEpochTicks + since_epoch, DateTimeKind::Utc};
}

DateTime DateTime::FromLocal(system_clock::time_point t) { return FromUtc(t).ToLocalTime(); }

DateTime DateTime::Now() { return FromLocal(system_clock::now()); }

DateTime DateTime::Civil(int y, int mo, int d, int h, int mi, int s, DateTimeKind kind) {
  const sys_days day{year{y} / month{static_cast<unsigned>(mo)} / std::chrono::day{static_cast<unsigned>(d)}};
  const int64_t days = (day - epoch_day()).count();
  // The time parts are added as plain ticks, so they carry over: hour 24 gives the next midnight.
  return {days * TimeSpan::kTicksPerDay + h * TimeSpan::kTicksPerHour + mi * TimeSpan::kTicksPerMinute +
              s * TimeSpan::kTicksPerSecond,
          kind};
}

system_clock::time_point DateTime::ToTimePoint() const {
  const DateTime u = ToUniversalTime();
  const int64_t since_epoch = u.ticks - kUnixEpochTicks;
  return system_clock::time_point(
      duration_cast<system_clock::duration>(duration<int64_t, std::ratio<1, 10'000'000>>(since_epoch)));
}

// An unspecified value is read as local wall time here, but as universal time in ToLocalTime; the
// kind thus decides which way an untagged value shifts.
DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  const int64_t wall_seconds = floor_div(ticks - kUnixEpochTicks, TimeSpan::kTicksPerSecond);
  const int64_t offset = local_offset_at_wall(wall_seconds);
  return {ticks - offset * TimeSpan::kTicksPerSecond, DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  const int64_t unix_seconds = floor_div(ticks - kUnixEpochTicks, TimeSpan::kTicksPerSecond);
  const int64_t offset = local_offset_at_utc(unix_seconds);
  return {ticks + offset * TimeSpan::kTicksPerSecond, DateTimeKind::Local};
}

int64_t DateTime::ToBinary() const {
  if (kind == DateTimeKind::Local) {
    int64_t utc_ticks = ToUniversalTime().ticks;
    // An instant before year 1 in universal time wraps below the ceiling.
    if (utc_ticks < 0) utc_ticks = kTicksCeiling + utc_ticks;
    // Kind 2 lands in the top bit, so the binary form of a local time is a negative number.
    return static_cast<int64_t>(static_cast<uint64_t>(utc_ticks) | (uint64_t{2} << kKindShift));
  }
  return static_cast<int64_t>(static_cast<uint64_t>(ticks) |
                              (static_cast<uint64_t>(kind) << kKindShift));
}

DateTime DateTime::FromBinary(int64_t binary) {
  const auto kind_bits = static_cast<int>(static_cast<uint64_t>(binary) >> kKindShift);
  int64_t t = binary & kTicksMask;
  // Both 2 and 3 in the kind bits are read as local.
  if (kind_bits >= 2) {
    // No valid date reaches the last day below the ceiling, so such ticks are a wrapped negative:
    // ceiling minus one hour turns back into minus one hour.
    if (t > kTicksCeiling - TimeSpan::kTicksPerDay) t -= kTicksCeiling;
    return DateTime{t, DateTimeKind::Utc}.ToLocalTime();
  }
  return {t, kind_bits == 1 ? DateTimeKind::Utc : DateTimeKind::Unspecified};
}

int DateTime::Year() const { return static_cast<int>(civil(ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(civil(ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(civil(ticks).day())); }

int DateTime::DayOfWeek() const {
  // 1 January of year 1 was a Monday.
  return static_cast<int>((ticks / TimeSpan::kTicksPerDay + 1) % 7);
}

// The chrono "last" day accounts for leap years: February gives 29 in 2024 and 28 in 2023.
int DateTime::DaysInMonth(int y, int mo) {
  const year_month_day_last last{year{y} / month{static_cast<unsigned>(mo)} / std::chrono::last};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::string FormatDateTime(const DateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.Month(), t.Day(), t.Year(), t.Hour(), t.Minute(),
                t.Second());
  return buf;
}

const char* DayOfWeekName(int d) {
  switch (d) {
    case 0: return "Sunday";
    case 1: return "Monday";
    case 2: return "Tuesday";
    case 3: return "Wednesday";
    case 4: return "Thursday";
    case 5: return "Friday";
    case 6: return "Saturday";
  }
  return "Sunday";
}

}  // namespace framework
