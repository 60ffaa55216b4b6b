// The profile's keys, defaults and stored encodings.
#include <gtest/gtest.h>

#include "framework/profile/string_helper.h"
#include "framework/profile/use_profile.h"
#include "engine/core/haptics.h"
#include "engine/core/unbiased_clock.h"
#include "services/remote_config/fake_remote_config.h"
#include "services/remote_config/remote_config_controller.h"
#include "services/remote_config/value_parse.h"
#include "tests/framework/platform_fixture.h"

namespace {

using framework::DateTime;
using framework::DateTimeKind;
using framework::StringHelper;
using framework::UseProfile;
using testsupport::utc;

// Checks how UseProfile maps its getters and setters onto raw keys of the engine's prefs: the
// fallback for an absent key, the encoding of flags and dates, and which key each value uses. Most
// tests go through one side and read back through the other, raw prefs against accessor, so an
// encoding change shows even if the accessors still agree with each other. Tests of dates set the
// fake unbiased clock before the first read, because an absent date is derived from it.
class ProfileTest : public testsupport::PlatformTest {
 protected:
  // Builds the component on first use and then reuses it. restart() does not clear the cached
  // pointer, so a test that restarts the engine must go on with the static accessors.
  UseProfile& profile() {
    if (!profile_) profile_ = engine::create_object("profile")->add_component<UseProfile>();
    return *profile_;
  }
  engine::Prefs& prefs() { return eng().prefs(); }

 private:
  UseProfile* profile_ = nullptr;
};

TEST_F(ProfileTest, FreshInstallDefaults) {
  EXPECT_EQ(UseProfile::CurrentLevel(), 1);
  EXPECT_EQ(profile().CurrentLevelPlay(), 1);
  EXPECT_EQ(UseProfile::DaysPlayed(), 1);
  EXPECT_EQ(UseProfile::RetentionD(), 0);
  EXPECT_TRUE(UseProfile::IsFirstTimeInstall());
  EXPECT_TRUE(UseProfile::CanShowRate());
  EXPECT_TRUE(profile().OnSound());
  EXPECT_TRUE(profile().OnMusic());
  EXPECT_TRUE(profile().OnVibration());
  EXPECT_FALSE(profile().IsRemoveAds());
  EXPECT_FALSE(profile().IsTutedReturn());
  EXPECT_FALSE(profile().IsTutedBuyStand());
  EXPECT_EQ(profile().CurrentNumReturn(), 2) << "the remote default";
  // This has to follow the level reads above, or it would prove nothing. Dates behave differently:
  // their first read does store a value.
  EXPECT_FALSE(prefs().has_key(StringHelper::CURRENT_LEVEL)) << "reads store nothing";
}

TEST_F(ProfileTest, FlagsReadTrueOnlyForExactlyOne) {
  struct Case {
    int stored;
    bool expected;
  };
  // Sound defaults to true and remove-ads to false, yet both give the same answer for each stored
  // number. So the default counts only while the key is absent, and 2 or -1 is false, not
  // "non-zero is true".
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    prefs().set_int(StringHelper::ONOFF_SOUND, c.stored);
    prefs().set_int(StringHelper::REMOVE_ADS, c.stored);
    EXPECT_EQ(profile().OnSound(), c.expected) << c.stored;
    EXPECT_EQ(profile().IsRemoveAds(), c.expected) << c.stored;
  }
  profile().SetOnMusic(false);
  // The fallback 7 is neither encoding, so a setter that stored nothing would fail here.
  EXPECT_EQ(prefs().get_int(StringHelper::ONOFF_MUSIC, 7), 0);
  profile().SetOnMusic(true);
  EXPECT_EQ(prefs().get_int(StringHelper::ONOFF_MUSIC, 7), 1);
}

TEST_F(ProfileTest, RetentionAndPayingTypeShareOneSlotAndNegativeRetentionIsZero) {
  UseProfile::SetRetentionD(-3);
  // The raw slot already holds 0, so the clamp happens on writing. The fallback 99 rules out a
  // missing key passing as 0.
  EXPECT_EQ(prefs().get_int("retent_type", 99), 0);
  EXPECT_EQ(UseProfile::RetentionD(), 0);
  UseProfile::SetPayingType(2);
  EXPECT_EQ(UseProfile::RetentionD(), 2);
  UseProfile::SetRetentionD(5);
  EXPECT_EQ(UseProfile::PayingType(), 5);
}

TEST_F(ProfileTest, WritesReachTheStoreFileAtOnce) {
  UseProfile::SetCurrentLevel(12);
  profile().SetIsTutedReturn(true);
  // Nothing asks for a save before the restart, so the setters alone must get the values to the
  // file.
  restart();
  install();
  EXPECT_EQ(UseProfile::CurrentLevel(), 12);
  // Read with the static call because the component belongs to the engine before the restart. The
  // default is false, so true can only come from the store.
  EXPECT_TRUE(UseProfile::GetFlag(StringHelper::IS_TUTED_RETURN, false));
}

TEST_F(ProfileTest, DatesFirstReadStoresYesterdayAndKeepsIt) {
  const auto now = utc(2024, 5, 20, 10, 15, 30);
  fakes.unbiased_clock->Set(now);
  for (const char* key : {StringHelper::LAST_TIME_OPEN_GAME, StringHelper::FIRST_TIME_OPEN_GAME}) {
    SCOPED_TRACE(key);
    ASSERT_FALSE(prefs().has_key(key));
    const DateTime first = std::string(key) == StringHelper::LAST_TIME_OPEN_GAME ? UseProfile::LastTimeOpenGame()
                                                                                 : UseProfile::FirstTimeOpenGame();
    // Yesterday is exactly 24 hours back: 2024-05-19 10:15:30 universal, which reads 17:15:30 in
    // the fixture's zone.
    const DateTime expected = DateTime::FromLocal(now - std::chrono::hours(24));
    EXPECT_EQ(first, expected) << "yesterday at the present time of day";
    EXPECT_EQ(first.kind, DateTimeKind::Local);
    EXPECT_EQ(first.Hour(), 17) << "local time, seven hours east";
    ASSERT_TRUE(prefs().has_key(key));
    // Fifty hours on, a freshly made default would be 2024-05-21 12:15:30 universal, so equality
    // below shows the stored text was used.
    fakes.unbiased_clock->Advance(std::chrono::hours(50));
    EXPECT_EQ(UseProfile::GetDate(key), expected) << "the stored default, not a new one";
    // Puts the clock back so that the second key starts from the same instant and the same
    // expected date.
    fakes.unbiased_clock->Set(now);
  }
}

TEST_F(ProfileTest, DateTextIsTheDecimalBinaryFormWithTheLocalKind) {
  const DateTime t = DateTime::FromLocal(utc(2023, 10, 25, 0, 0, 0));  // 07:00 local
  UseProfile::SetLastTimeOpenGame(t);
  const std::string text = prefs().get_string(StringHelper::LAST_TIME_OPEN_GAME);
  // Universal ticks 638337888000000000 with kind 2 in the top two bits.
  EXPECT_EQ(text, "-8585034148854775808");
  const auto binary = services::ParseInt64(text);
  ASSERT_TRUE(binary);
  // The cast matters: shifting the negative signed value would carry the sign down and give -2
  // instead of 2.
  EXPECT_EQ(static_cast<uint64_t>(*binary) >> 62, 2u);
  const DateTime back = UseProfile::LastTimeOpenGame();
  EXPECT_EQ(back, t);
  EXPECT_EQ(back.Hour(), 7);
}

// Binary dates past the calendar's end would freeze the day counters: they
// read as absent (yesterday), with a warning, and the store is repaired.
TEST_F(ProfileTest, DatesOutsideTheCalendarReadAsYesterday) {
  const auto now = utc(2024, 5, 20, 10, 15, 30);
  fakes.unbiased_clock->Set(now);
  const DateTime yesterday = DateTime::FromLocal(now - std::chrono::hours(24));
  struct Case {
    const char* text;
    bool valid;
  };
  // The kind sits in the top two bits and the ticks in the lower 62, so this bit alone marks a
  // universal time.
  const int64_t utc_bit = int64_t{1} << 62;
  const std::string last_tick_utc = std::to_string(DateTime::kMaxTicks | utc_bit);
  // With no kind bits set the number is plain ticks, here one past the last valid tick. The
  // strings are named variables because Case keeps only pointers into them.
  const std::string past_end_unspecified = std::to_string(DateTime::kMaxTicks + 1);
  // A local time whose universal instant is just inside year 9999 but whose
  // local reading (seven hours east) is past it.
  const std::string local_past_end =
      std::to_string(static_cast<int64_t>(static_cast<uint64_t>(DateTime::kMaxTicks - 1000) | (uint64_t{2} << 62)));
  for (const Case& c : {Case{"9223372036854775807", false}, Case{past_end_unspecified.c_str(), false},
                        Case{local_past_end.c_str(), false}, Case{last_tick_utc.c_str(), true}}) {
    SCOPED_TRACE(c.text);
    // Each case must count its own warning, so earlier ones are dropped. The set_string below
    // likewise replaces the date that the previous case repaired.
    clear_logs();
    prefs().set_string(StringHelper::LAST_TIME_OPEN_GAME, c.text);
    const DateTime read = UseProfile::LastTimeOpenGame();
    if (c.valid) {
      EXPECT_EQ(read.ticks, DateTime::kMaxTicks);
      EXPECT_FALSE(logged("outside the calendar"));
      continue;
    }
    EXPECT_EQ(read, yesterday);
    EXPECT_EQ(count_logged("outside the calendar", engine::LogLevel::Warning), 1);
    EXPECT_EQ(prefs().get_string(StringHelper::LAST_TIME_OPEN_GAME), std::to_string(yesterday.ToBinary()))
        << "the absent date is stored, so the next read is a real day";
  }
}

TEST_F(ProfileTest, VibrationSwitchesHapticsAndNumReturnFallsBackToTheRemoteValue) {
  profile().SetOnVibration(false);
  // Comparing the whole list also checks that haptics was switched exactly once.
  EXPECT_EQ(fakes.haptics->switches, std::vector<bool>{false});
  EXPECT_FALSE(profile().OnVibration());

  fakes.remote_config->SetActivated({{"default_num_return", "4"}});
  services::RemoteConfigController::ReloadRemoteKeys();
  EXPECT_EQ(profile().CurrentNumReturn(), 4);
  // No ReloadRemoteKeys call follows this change, yet the next read must already see it.
  fakes.remote_config->SetActivated({{"default_num_return", "abc"}});
  EXPECT_EQ(profile().CurrentNumReturn(), 2) << "an unreadable remote value gives 2";
  // Zero tells a stored value from an absent one: a getter that took 0 for "not set" would return
  // the remote fallback.
  profile().SetCurrentNumReturn(0);
  EXPECT_EQ(profile().CurrentNumReturn(), 0) << "a stored value wins, even 0";
}

}  // namespace
