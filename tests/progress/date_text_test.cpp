// Date texts of the login record: writing, and reading under the conventions
// of different cultures.
#include <gtest/gtest.h>

#include "progress/user_data/date_text.h"

namespace {

using namespace std::chrono;

// Checks that login-record times are written in one fixed form and read back by two parsers: a
// strict one that takes only that form, and a general one steered by a culture's field order. At
// builds the expected times from calendar fields, and the tests compare whole times, so a text
// that cannot be read must give no value at all.
progress::DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

TEST(DateText, WritesMonthFirstWithPaddedFields) {
  EXPECT_EQ(progress::FormatDateText(At(2024, 3, 25, 10, 0, 0)), "03/25/2024 10:00:00");
  EXPECT_EQ(progress::FormatDateText(At(2025, 1, 2, 3, 4, 5)), "01/02/2025 03:04:05");
  EXPECT_EQ(progress::FormatDateText(At(1999, 12, 31, 23, 59, 59)), "12/31/1999 23:59:59");
}

TEST(DateText, ExactReadingTakesOnlyTheWrittenForm) {
  EXPECT_EQ(progress::ParseExactDateText("02/29/2024 23:59:59"), At(2024, 2, 29, 23, 59, 59));
  // Each text breaks one rule: 2023 has no 29 February, there is no month 13, fields need their
  // leading zeros, hour 24 is not midnight, and seconds are required.
  for (const char* bad : {"02/29/2023 00:00:00", "13/01/2024 00:00:00", "1/2/2024 00:00:00", "01/02/2024 24:00:00",
                          "01/02/2024 00:00", "01-02-2024 00:00:00", "01/02/2024 00:00:00 ", ""}) {
    EXPECT_FALSE(progress::ParseExactDateText(bad)) << bad;
  }
}

TEST(DateText, ConventionsComeFromTheCulture) {
  EXPECT_EQ(progress::DateConventions::ForLocale("en_US").order, progress::DateConventions::FieldOrder::MonthDayYear);
  EXPECT_EQ(progress::DateConventions::ForLocale("en_GB").order, progress::DateConventions::FieldOrder::DayMonthYear);
  EXPECT_EQ(progress::DateConventions::ForLocale("de_DE").order, progress::DateConventions::FieldOrder::DayMonthYear);
  EXPECT_EQ(progress::DateConventions::ForLocale("ja_JP").order, progress::DateConventions::FieldOrder::YearMonthDay);
  EXPECT_EQ(progress::DateConventions::FromPattern("dd/MM/yyyy HH:mm:ss").order, progress::DateConventions::FieldOrder::DayMonthYear);
  EXPECT_EQ(progress::DateConventions::FromPattern("MM/dd/yyyy HH:mm:ss").order, progress::DateConventions::FieldOrder::MonthDayYear);
}

TEST(DateText, GeneralReadingFollowsTheConventions) {
  const auto us = progress::DateConventions::ForLocale("en_US");
  const auto gb = progress::DateConventions::ForLocale("en_GB");
  const auto jp = progress::DateConventions::ForLocale("ja_JP");
  struct Case {
    // The rows hold pointers, so us, gb and jp must outlive the table. An empty expected means the
    // text must be refused.
    const char* text;
    const progress::DateConventions* conventions;
    std::optional<progress::DateTime> expected;
  };
  // The first two rows read 03/04 as 4 March under en_US and 3 April under en_GB. A month of 25
  // fails instead of trying the other order. Year 24 becomes 2024 but 99 becomes 1999, 12 am is
  // hour 0, missing times count as zero, and a fraction of a second is dropped.
  const Case cases[] = {
      {"03/04/2024 10:00:00", &us, At(2024, 3, 4, 10, 0, 0)},
      {"03/04/2024 10:00:00", &gb, At(2024, 4, 3, 10, 0, 0)},
      {"03/25/2024 10:00:00", &gb, std::nullopt},  // month 25
      {"25.03.2024 07:08", &gb, At(2024, 3, 25, 7, 8, 0)},
      {"3/4/24 1:02:03 PM", &us, At(2024, 3, 4, 13, 2, 3)},
      {"3/4/24 12:00:00 am", &us, At(2024, 3, 4, 0, 0, 0)},
      {"3/4/99", &us, At(1999, 3, 4, 0, 0, 0)},
      {"24/03/25 10:00:00", &jp, At(2024, 3, 25, 10, 0, 0)},
      {"2024-03-25T10:00:00Z", &gb, At(2024, 3, 25, 10, 0, 0)},
      {"  2024-03-25 10:00:00.123 UTC ", &us, At(2024, 3, 25, 10, 0, 0)},
      {"2024-02-30", &us, std::nullopt},
      {"13:00 PM 03/04/2024", &us, std::nullopt},
      {"03/04/2024 13:00 PM", &us, std::nullopt},
      {"03/04/2024 10:00:00 tomorrow", &us, std::nullopt},
      {"03/04-2024", &us, std::nullopt},
      {"99999/1/1", &us, std::nullopt},
      {"", &us, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress::ParseDateText(c.text, *c.conventions), c.expected) << c.text << " under " << c.conventions->name;
  }
}

}  // namespace
