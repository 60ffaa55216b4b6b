/*
 * Writes date texts in one fixed form and reads them back either strictly in that form or loosely
 * in a regional field order. The loose reader moves a small scanner through the text, uses the
 * conventions to decide which number is day, month or year, and rejects anything left over. Both
 * readers finish in the same range check, so an impossible date gives no value rather than a
 * shifted one. Conventions come from a pattern, or from the short date pattern that ICU reports
 * for a locale.
 */
#include "progress/user_data/date_text.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cctype>
#include <cstdio>
#include <memory>

namespace progress {

namespace {

using namespace std::chrono;

// Expects a day of at most two digits, as both readers supply. A leap second, :60, is refused.
std::optional<DateTime> MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return std::nullopt;
  }
  const year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                           std::chrono::day(static_cast<unsigned>(day))};
  // The month is checked as an int because chrono's month type holds a small value and cannot be
  // relied on for larger numbers. ok() then refuses days the month lacks, such as 30 February.
  if (month < 1 || month > 12 || day < 1 || !ymd.ok()) return std::nullopt;
  return sys_days(ymd) + hours(hour) + minutes(minute) + seconds(second);
}

// A small scanner over the text; every read checks the end.
class Scan {
 public:
  explicit Scan(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  void skip_spaces() {
    while (!done() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // At the end of the text peek() gives '\0', so asking for a real character fails there without a
  // separate check.
  bool take(char c) {
    if (peek() != c) return false;
    ++i_;
    return true;
  }
  // Up to `max_digits` digits; `digits` says how many were read (0 = none).
  bool number(int max_digits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (!done() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
      // A longer run of digits fails instead of being split: with a limit of 4, "12345" is
      // refused. The limit also keeps the value well within an int.
      if (++digits > max_digits) return false;
      value = value * 10 + (s_[i_++] - '0');
    }
    return digits > 0;
  }
  // `w` must be in upper case, as just the text is raised before comparing. The position moves on
  // a full match only, so the caller can try another word after a failure.
  bool word(std::string_view w) {
    if (s_.size() - i_ < w.size()) return false;
    for (std::size_t k = 0; k < w.size(); ++k) {
      if (std::toupper(static_cast<unsigned char>(s_[i_ + k])) != w[k]) return false;
    }
    i_ += w.size();
    return true;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

// The number of digits written decides, not the value: "49" becomes 2049 and "50" becomes 1950,
// while "0049" stays 49.
int WidenYear(int year, int digits) {
  if (digits > 2) return year;
  return year < 50 ? 2000 + year : 1900 + year;
}

// The hour may have one digit, but minutes and seconds need two. Without AM or PM the hour is not
// checked here; MakeDateTime does that.
bool ReadTime(Scan& in, int& hour, int& minute, int& second) {
  int digits = 0;
  if (!in.number(2, hour, digits) || !in.take(':') || !in.number(2, minute, digits) || digits != 2) return false;
  second = 0;
  if (in.take(':')) {
    if (!in.number(2, second, digits) || digits != 2) return false;
    if (in.take('.')) {
      int fraction = 0;
      if (!in.number(7, fraction, digits)) return false;  // kept to the second
    }
  }
  in.skip_spaces();
  const bool am = in.word("AM");
  const bool pm = !am && in.word("PM");
  if (am || pm) {
    if (hour < 1 || hour > 12) return false;
    // The remainder turns 12 into 0 first, so 12 AM gives 0, 12 PM gives 12 and 9 PM gives 21.
    hour = (hour % 12) + (pm ? 12 : 0);
  }
  return true;
}

// Compares where each field letter first appears. Quoted text is skipped, so the d in "d 'de' MMMM
// y" that belongs to a word does not count. A pattern lacking one of the three fields gives the
// fallback.
DateConventions::FieldOrder OrderOfPattern(std::string_view pattern, DateConventions::FieldOrder fallback) {
  int pos_d = -1, pos_m = -1, pos_y = -1;
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    const int at = static_cast<int>(i);
    if (c == 'd' && pos_d < 0) pos_d = at;
    if ((c == 'M' || c == 'L') && pos_m < 0) pos_m = at;
    if ((c == 'y' || c == 'Y' || c == 'u') && pos_y < 0) pos_y = at;
  }
  if (pos_d < 0 || pos_m < 0 || pos_y < 0) return fallback;
  if (pos_y < pos_m && pos_y < pos_d) return DateConventions::FieldOrder::YearMonthDay;
  // With the year not in front, its exact place no longer matters; day against month decides.
  return pos_d < pos_m ? DateConventions::FieldOrder::DayMonthYear : DateConventions::FieldOrder::MonthDayYear;
}

}  // namespace

DateConventions DateConventions::FromPattern(std::string_view pattern) {
  DateConventions c;
  c.order = OrderOfPattern(pattern, FieldOrder::MonthDayYear);
  c.name = std::string(pattern);
  return c;
}

DateConventions DateConventions::ForLocale(std::string_view locale) {
  DateConventions c;
  c.name = std::string(locale);
  // ICU needs a terminated string, which a view does not promise, so the copy in `name` is passed.
  const icu::Locale loc(c.name.c_str());
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, loc));
  // If ICU returns no format or one of another class, the cast gives null and the order stays
  // month, day, year.
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string utf8;
    pattern.toUTF8String(utf8);
    c.order = OrderOfPattern(utf8, FieldOrder::MonthDayYear);
  }
  return c;
}

DateConventions DateConventions::Device() { return ForLocale(icu::Locale::getDefault().getName()); }

std::string FormatDateText(DateTime t) {
  // Rounding down instead of toward zero keeps the time of day positive before 1970: one second
  // before the epoch is 12/31/1969 23:59:59.
  const sys_days day = floor<days>(t);
  const year_month_day ymd(day);
  const hh_mm_ss<seconds> time(t - day);
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return text;
}

std::optional<DateTime> ParseExactDateText(std::string_view text) {
  // MM/dd/yyyy HH:mm:ss: 19 characters, digits everywhere but the separators.
  static constexpr std::string_view shape = "00/00/0000 00:00:00";
  if (text.size() != shape.size()) return std::nullopt;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    // A '0' in the shape demands a digit and any other character demands itself. After this loop
    // the fields can be converted without further checks.
    if ((shape[i] == '0') != digit || (shape[i] != '0' && text[i] != shape[i])) return std::nullopt;
  }
  auto field = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = 0; k < n; ++k) v = v * 10 + (text[at + k] - '0');
    return v;
  };
  // The offsets follow the shape: month at 0, day at 3, year at 6, then the time at 11, 14 and 17.
  return MakeDateTime(field(6, 4), field(0, 2), field(3, 2), field(11, 2), field(14, 2), field(17, 2));
}

std::optional<DateTime> ParseDateText(std::string_view text, const DateConventions& conventions) {
  Scan in(text);
  in.skip_spaces();
  int a = 0, b = 0, c = 0, da = 0, db = 0, dc = 0;
  if (!in.number(4, a, da)) return std::nullopt;
  const char sep = in.peek();
  if (sep != '/' && sep != '-' && sep != '.') return std::nullopt;
  in.take(sep);
  // The second separator must equal the first, so "1/2-2024" is refused.
  if (!in.number(4, b, db) || !in.take(sep) || !in.number(4, c, dc)) return std::nullopt;

  int year = 0, month = 0, day = 0;
  // Four leading digits mean the year comes first whatever the conventions say, which is how ISO
  // dates are read in any region.
  if (da == 4 || conventions.order == DateConventions::FieldOrder::YearMonthDay) {
    if (db > 2 || dc > 2) return std::nullopt;
    year = WidenYear(a, da);
    month = b;
    day = c;
  } else {
    if (da > 2 || db > 2 || dc == 3) return std::nullopt;
    year = WidenYear(c, dc);
    // "3/9/24" is 9 March 2024 with the month first and 3 September 2024 with the day first.
    const bool month_first = conventions.order == DateConventions::FieldOrder::MonthDayYear;
    month = month_first ? a : b;
    day = month_first ? b : a;
  }

  int hour = 0, minute = 0, second = 0;
  const bool t = in.take('T');
  in.skip_spaces();
  // After a 'T' a time is required; otherwise it is read only if a digit follows, and a bare date
  // means midnight.
  if (t || (!in.done() && std::isdigit(static_cast<unsigned char>(in.peek())))) {
    if (!ReadTime(in, hour, minute, second)) return std::nullopt;
  }
  in.skip_spaces();
  // At most one suffix is taken, and it shifts nothing because the result is UTC anyway. An offset
  // such as "+02:00" is left over and fails the check below.
  if (!in.take('Z') && !in.word("UTC")) in.word("GMT");
  in.skip_spaces();
  if (!in.done()) return std::nullopt;
  return MakeDateTime(year, month, day, hour, minute, second);
}

}  // namespace progress
