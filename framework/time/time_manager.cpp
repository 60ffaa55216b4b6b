/*
 * Works out day, week and month boundaries by cutting a time back to midnight and adding whole
 * days, and turns second counts into countdown texts. The text functions clamp a negative count to
 * zero and then pick a layout by size, with the limits at 60, 3600 and 86400 seconds.
 * ShowTimeTextOptimal is the per-frame variant: it keeps its running values in the caller's
 * variables and uses the string form of ShowTime for the text.
 */
#include "framework/time/time_manager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "framework/localization/localization.h"

namespace framework {

namespace {

// The number, with a leading "0" below 10.
std::string two(int64_t n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

int64_t clamp_zero(int64_t t) { return t < 0 ? 0 : t; }

}  // namespace

DateTime TimeManager::GetCurrentRealTime() { return DateTime::Now(); }

bool TimeManager::IsPassTheDay(const DateTime& oldTime, const DateTime& currentTime) {
  // Midnights are compared, so 23:59 to 00:01 the next day counts as a new day though two minutes
  // passed, while a clock set back gives false.
  return currentTime.Date() > oldTime.Date();
}

DateTime TimeManager::ParseTimeStartDay(const DateTime& time) { return time.Date(); }

DateTime TimeManager::ParseTimeStartWeek(const DateTime& time) {
  const DateTime day = ParseTimeStartDay(time);
  const int weekday = day.DayOfWeek();
  engine::log_info(engine::cat("time.DayOfWeek ", DayOfWeekName(weekday)));
  // With Sunday as 0, a Wednesday (3) moves back two days and a Monday (1) stays put.
  return ParseTimeStartDay(day.AddDays(1 - weekday));
}

DateTime TimeManager::GetLastDayOfMonth(const DateTime& time) {
  const DateTime first = DateTime::Civil(time.Year(), time.Month(), 1, 0, 0, 0, time.kind);
  // Adds one day less than the month has: for 30 days, 29 on top of the 1st gives the 30th at
  // 00:00, in the kind of the input.
  return first.AddDays(DateTime::DaysInMonth(time.Year(), time.Month()) - 1);
}

int64_t TimeManager::TimeLeftPassTheDay(const DateTime& currentTime) {
  // At exactly 00:00 this gives a full 86400, not 0.
  return CaculateTime(currentTime, ParseTimeStartDay(currentTime).AddDays(1));
}

int64_t TimeManager::CaculateTime(const DateTime& oldTime, const DateTime& newTime) {
  const TimeSpan d = newTime - oldTime;
  // The components share the span's sign, so one absolute value at the end makes the argument
  // order irrelevant. Fractions of a second are dropped.
  return std::llabs(d.Days() * 86400 + d.Hours() * 3600 + d.Minutes() * 60 + d.Seconds());
}

int TimeManager::CaculatePing(const DateTime& oldTime, const DateTime& newTime) {
  return static_cast<int>(std::llabs((newTime - oldTime).Milliseconds()));
}

void TimeManager::ShowTime(engine::UIText& text, int64_t remainingTime) {
  const int64_t t = clamp_zero(remainingTime);
  if (t < 60) {
    text.text = std::to_string(t);
  } else if (t < 3600) {
    text.text = std::to_string(t / 60) + ":" + two(t % 60);
  } else if (t < 86400) {
    // The leading unit is not padded here: 3661 shows "1:01:01", and 75 in the branch above
    // "1:15".
    text.text = std::to_string(t / 3600) + ":" + two(t / 60 % 60) + ":" + two(t % 60);
  }
  // A day or more: the element keeps what it shows.
}

std::string TimeManager::ShowTime(int64_t remainingTime) {
  const int64_t t = clamp_zero(remainingTime);
  if (t < 60) return "00:00:" + two(t);
  if (t < 3600) return "00:" + two(t / 60) + ":" + two(t % 60);
  if (t < 86400) return std::to_string(t / 3600) + ":" + two(t / 60 % 60) + ":" + two(t % 60);
  // 90000 seconds give days 1 and hours 1; minutes are dropped.
  return framework::tr_format("Time_DaysHours",
                              {{"days", std::to_string(t / 86400)}, {"hours", std::to_string(t % 86400 / 3600)}});
}

std::string TimeManager::ShowTime2(int64_t remainingTime) {
  const int64_t t = clamp_zero(remainingTime);
  if (t < 60) return "00:" + two(t);
  if (t < 3600) return two(t / 60) + ":" + two(t % 60);
  return ShowTime(t);
}

std::string TimeManager::ShowMinutesTime(int64_t remainingTime) {
  const int64_t t = clamp_zero(remainingTime);
  if (t >= 60) return "00:00";
  return "00:" + two(t);
}

void TimeManager::ShowTimeTextOptimal(float& remainingTime, float& timer, engine::UIText& text) {
  const float dt = engine::time().unscaled_delta_time();
  remainingTime -= dt;
  timer += dt;
  const float interval = remainingTime > 86400.0f ? 3600.0f : 1.0f;
  // An element whose timer starts at 0 keeps its old text for the first interval. Resetting to 0
  // drops any overshoot, which delays a refresh slightly but leaves remainingTime exact.
  if (timer >= interval) {
    text.text = ShowTime(static_cast<int64_t>(remainingTime));
    timer = 0;
  }
}

std::string TimeManager::ToDateTimeString(int64_t seconds) {
  const int64_t s = clamp_zero(seconds);
  if (s < 60) return std::to_string(s) + " s";
  char buf[64];
  if (s < 3600) {
    std::snprintf(buf, sizeof buf, "%lldm:%02llds", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
  } else {
    // 3661 gives "1h:01m:01s"; 75 gives "1m:15s" above.
    std::snprintf(buf, sizeof buf, "%lldh:%02lldm:%02llds", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  }
  return buf;
}

}  // namespace framework
