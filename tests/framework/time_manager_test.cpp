// TimeManager: every countdown text, the calendar boundaries and the counts.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/ui.h"
#include "framework/time/date_time.h"
#include "framework/time/time_manager.h"
#include "tests/framework/platform_fixture.h"

namespace {

using framework::DateTime;
using framework::TimeManager;

// Compares TimeManager's countdown texts and calendar arithmetic, and DateTime's binary form, with
// fixed expected values. The pure formatters run from a table that names the function to call,
// while the variants that write into a UIText are also checked for when they leave it alone. The
// calendar and binary tests run in a fixed time zone, since local dates convert to universal ticks
// through it. The hourly refresh test drives engine frames and lets the countdown keep its state
// in the test's own variables.
struct TextCase {
  const char* op;
  int64_t t;
  const char* expected;
};

// The day-and-hour texts are read from the language tables, which live in an engine.
class TimeManagerText : public testsupport::EngineTest {};

TEST_F(TimeManagerText, EveryCountdownText) {
  // The rows sit on either side of each format change. ShowTime pads the hour only while it is
  // zero (3599 gives 00:59:59, 3605 gives 1:00:05) and drops minutes and seconds from 86400 on.
  // ShowMinutesTime does not wrap at a minute: 4000 gives 00:00, although 4000 % 60 is 40.
  const TextCase cases[] = {
      {"ShowTime", 0, "00:00:00"},
      {"ShowTime", 5, "00:00:05"},
      {"ShowTime", 59, "00:00:59"},
      {"ShowTime", 60, "00:01:00"},
      {"ShowTime", 600, "00:10:00"},
      {"ShowTime", 3599, "00:59:59"},
      {"ShowTime", 3605, "1:00:05"},
      {"ShowTime", 86399, "23:59:59"},
      {"ShowTime", 86400, "1 Day 0 Hour"},
      {"ShowTime", 90061, "1 Day 1 Hour"},
      {"ShowTime", 3 * 86400 + 23 * 3600 + 59, "3 Day 23 Hour"},
      {"ShowTime", -4, "00:00:00"},
      {"ShowTime2", 5, "00:05"},
      {"ShowTime2", 65, "01:05"},
      {"ShowTime2", 600, "10:00"},
      {"ShowTime2", 3605, "1:00:05"},
      {"ShowTime2", 90061, "1 Day 1 Hour"},
      {"ShowMinutesTime", 7, "00:07"},
      {"ShowMinutesTime", 59, "00:59"},
      {"ShowMinutesTime", 60, "00:00"},
      {"ShowMinutesTime", 4000, "00:00"},
      {"ToDateTimeString", 0, "0 s"},
      {"ToDateTimeString", 42, "42 s"},
      {"ToDateTimeString", 307, "5m:07s"},
      {"ToDateTimeString", 3599, "59m:59s"},
      {"ToDateTimeString", 3600, "1h:00m:00s"},
      {"ToDateTimeString", 7389, "2h:03m:09s"},
      {"ToDateTimeString", 100 * 3600 + 5, "100h:00m:05s"},
  };
  for (const TextCase& c : cases) {
    // Copied into a string so that the comparisons below look at the text, not at pointers. A name
    // that matches none of them falls through to ToDateTimeString.
    const std::string op = c.op;
    std::string got;
    if (op == "ShowTime") got = TimeManager::ShowTime(c.t);
    else if (op == "ShowTime2") got = TimeManager::ShowTime2(c.t);
    else if (op == "ShowMinutesTime") got = TimeManager::ShowMinutesTime(c.t);
    else got = TimeManager::ToDateTimeString(c.t);
    EXPECT_EQ(got, c.expected) << c.op << "(" << c.t << ")";
  }
}

class TimeManagerTest : public testsupport::EngineTest {
 protected:
  // Built with the fixture object, so the zone is already set when SetUp starts the engine.
  testsupport::ScopedTimeZone zone{"XYZ-7"};
};

TEST_F(TimeManagerTest, WritingVariantLeavesTextAloneFromOneDayOn) {
  engine::UIText* text = engine::create_object("t")->add_component<engine::UIText>();
  // The op field stays empty because only one overload is called. Unlike the returning ShowTime,
  // it does not pad the leading unit: 9 gives "9" and 65 gives "1:05".
  const TextCase cases[] = {{"", 0, "0"},       {"", 9, "9"},          {"", 59, "59"},
                            {"", 65, "1:05"},   {"", 600, "10:00"},    {"", 3605, "1:00:05"},
                            {"", 86399, "23:59:59"}};
  for (const TextCase& c : cases) {
    TimeManager::ShowTime(*text, c.t);
    EXPECT_EQ(text->text, c.expected) << c.t;
  }
  // A marker text shows that from 86400 seconds on nothing is written, not even an empty string.
  text->text = "kept";
  TimeManager::ShowTime(*text, 86400);
  EXPECT_EQ(text->text, "kept");
  TimeManager::ShowTime(*text, 90061);
  EXPECT_EQ(text->text, "kept");
}

TEST_F(TimeManagerTest, CalendarBoundaries) {
  const DateTime sunday = DateTime::Civil(2023, 10, 29, 18, 45, 10);
  const DateTime monday = DateTime::Civil(2023, 10, 23, 0, 0, 0);
  const DateTime wednesday = DateTime::Civil(2023, 10, 25, 23, 59, 59);
  // The result fits counting back by weekday number with Sunday as 0: Wednesday the 25th gives 25
  // - 3 + 1 = 23, but Sunday the 29th gives 29 - 0 + 1 = 30. The time of day is dropped.
  EXPECT_EQ(TimeManager::ParseTimeStartWeek(sunday), DateTime::Civil(2023, 10, 30)) << "a Sunday gives the next day";
  EXPECT_TRUE(logged("time.DayOfWeek Sunday"));
  EXPECT_EQ(TimeManager::ParseTimeStartWeek(monday), monday);
  EXPECT_EQ(TimeManager::ParseTimeStartWeek(wednesday), monday);
  EXPECT_TRUE(logged("time.DayOfWeek Wednesday"));

  EXPECT_EQ(TimeManager::ParseTimeStartDay(wednesday), DateTime::Civil(2023, 10, 25));
  EXPECT_EQ(TimeManager::GetLastDayOfMonth(DateTime::Civil(2024, 2, 10, 8)), DateTime::Civil(2024, 2, 29));
  EXPECT_EQ(TimeManager::GetLastDayOfMonth(DateTime::Civil(2023, 2, 28, 23)), DateTime::Civil(2023, 2, 28));
  EXPECT_EQ(TimeManager::GetLastDayOfMonth(DateTime::Civil(2023, 12, 1)), DateTime::Civil(2023, 12, 31));
  EXPECT_EQ(TimeManager::TimeLeftPassTheDay(DateTime::Civil(2023, 10, 25, 23, 59, 30)), 30);
  // Exactly at midnight the whole day is still left, not 0.
  EXPECT_EQ(TimeManager::TimeLeftPassTheDay(DateTime::Civil(2023, 10, 25)), 86400);

  // One second apart is enough because calendar dates are compared, not elapsed time. The order of
  // arguments matters: an earlier second date gives false.
  EXPECT_TRUE(TimeManager::IsPassTheDay(DateTime::Civil(2023, 10, 25, 23, 59, 59), DateTime::Civil(2023, 10, 26)));
  EXPECT_FALSE(TimeManager::IsPassTheDay(DateTime::Civil(2023, 10, 25, 0, 0, 1), DateTime::Civil(2023, 10, 25, 23)));
  EXPECT_FALSE(TimeManager::IsPassTheDay(DateTime::Civil(2023, 10, 26), DateTime::Civil(2023, 10, 25, 23)));
}

TEST_F(TimeManagerTest, SecondCountsAreSymmetricAndPingIsTheMilliseconds) {
  const DateTime a = DateTime::Civil(2023, 10, 25, 8, 0, 0);
  const DateTime b = a.AddSeconds(2 * 86400 + 3 * 3600 + 4 * 60 + 5.75);
  // The fraction is cut, not rounded: 183845.75 seconds count as 183845.
  EXPECT_EQ(TimeManager::CaculateTime(a, b), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
  EXPECT_EQ(TimeManager::CaculateTime(b, a), TimeManager::CaculateTime(a, b));
  // Only the millisecond part of the difference is returned, not the total, which would be
  // 183845750.
  EXPECT_EQ(TimeManager::CaculatePing(a, b), 750);
  EXPECT_EQ(TimeManager::CaculatePing(b, a), 750);
}

TEST_F(TimeManagerTest, CountdownRefreshesHourlyAboveADayElseEverySecond) {
  engine::UIText* text = engine::create_object("t")->add_component<engine::UIText>();
  // One day and two hours. The call itself lowers this variable and keeps its progress in timer,
  // as the lambda changes neither.
  float remaining = 86400.0f + 7200.0f;
  float timer = 0;
  int writes = 0;
  auto frames = [&](int n, float dt) {
    for (int i = 0; i < n; ++i) {
      // The frame is stepped first because the countdown gets no time argument, so the engine's
      // frame time has to be current.
      step(1, dt);
      const std::string before = text->text;
      // Blanking the text makes a write visible even when it repeats the old text. If nothing was
      // written, the old text is put back.
      text->text = "";
      TimeManager::ShowTimeTextOptimal(remaining, timer, *text);
      if (!text->text.empty()) ++writes;
      else text->text = before;
    }
  };
  frames(3599, 1.0f);
  EXPECT_EQ(writes, 0) << "no refresh within the first hour above a day";
  // The 3600th second completes the hour: 93600 - 3600 = 90000, which is one day and one hour.
  frames(1, 1.0f);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(text->text, "1 Day 1 Hour");

  remaining = 100.0f;
  // Clears what the first phase accumulated so that the count of writes starts on a whole second.
  timer = 0;
  writes = 0;
  // Forty frames of 0.25 s make 10 seconds, hence 10 writes and 100 - 10 = 90 seconds left. A
  // quarter is exact in binary, so no rounding shifts a refresh to another frame.
  frames(40, 0.25f);
  EXPECT_EQ(writes, 10) << "once a second below a day";
  EXPECT_EQ(text->text, "00:01:30");
}

TEST_F(TimeManagerTest, BinaryFormRoundTripsEveryKind) {
  const DateTime utc{DateTime::Civil(2023, 10, 25, 0, 0, 0, framework::DateTimeKind::Utc)};
  EXPECT_EQ(utc.ToBinary(), int64_t{638337888000000000} | (int64_t{1} << 62));
  const DateTime unspecified = DateTime::Civil(2023, 10, 25, 0, 0, 0, framework::DateTimeKind::Unspecified);
  // The unspecified kind has no bits set, so the binary form equals the ticks.
  EXPECT_EQ(unspecified.ToBinary(), 638337888000000000);
  // The dates without a kind are local. Year 1 at 03:00 is the hard one: seven hours east, its
  // universal instant lies four hours before the first tick, and it must still come back
  // unchanged.
  for (const DateTime& t : {utc, unspecified, DateTime::Civil(2023, 10, 25, 7, 0, 0),
                            DateTime::Civil(1, 1, 1, 3, 0, 0), DateTime::Civil(9999, 12, 31, 23, 59, 59)}) {
    const DateTime back = DateTime::FromBinary(t.ToBinary());
    EXPECT_EQ(back.ticks, t.ticks) << framework::FormatDateTime(t);
    EXPECT_EQ(back.kind, t.kind);
  }
  // Local 07:00 is universal midnight: the binary form holds the universal ticks.
  EXPECT_EQ(DateTime::Civil(2023, 10, 25, 7, 0, 0).ToBinary() & ((int64_t{1} << 62) - 1), 638337888000000000);
}

}  // namespace
