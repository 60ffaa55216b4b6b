// TimeManager: calendar boundaries, second counts between two times, and the
// countdown texts screens show. Stateless; computes on the times it is given.
// Main thread only for the text-element variants, any thread otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "framework/time/date_time.h"

namespace engine {
class UIText;
}

namespace framework {

class TimeManager {
 public:
  // Now from the device clock (local time).
  static DateTime GetCurrentRealTime();
  // Whether the calendar date of currentTime is later than that of oldTime.
  static bool IsPassTheDay(const DateTime& oldTime, const DateTime& currentTime);
  static DateTime ParseTimeStartDay(const DateTime& time);
  // 00:00 of the Monday of the week of `time`; a Sunday gives the Monday after it.
  static DateTime ParseTimeStartWeek(const DateTime& time);
  static DateTime GetLastDayOfMonth(const DateTime& time);
  // Whole seconds from currentTime to the next midnight.
  static int64_t TimeLeftPassTheDay(const DateTime& currentTime);
  // Whole seconds between the two, never negative.
  static int64_t CaculateTime(const DateTime& oldTime, const DateTime& newTime);
  // The millisecond part (0..999) of newTime - oldTime.
  static int CaculatePing(const DateTime& oldTime, const DateTime& newTime);

  // Countdown texts for a remaining time in whole seconds (a negative time
  // shows as 0: a countdown that ran past its end shows zero).
  static void ShowTime(engine::UIText& text, int64_t remainingTime);
  static std::string ShowTime(int64_t remainingTime);
  static std::string ShowTime2(int64_t remainingTime);
  static std::string ShowMinutesTime(int64_t remainingTime);
  // Once per frame: counts remainingTime down and timer up by the frame's
  // unscaled time, and rewrites the text when timer reaches the refresh
  // interval (an hour above one day left, else a second). Both in seconds.
  static void ShowTimeTextOptimal(float& remainingTime, float& timer, engine::UIText& text);
  static std::string ToDateTimeString(int64_t seconds);
};

}  // namespace framework
