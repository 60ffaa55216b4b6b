// The daily login: one count per UTC calendar date (a return one month later
// on the same day of the month counts too), the day-3 and day-5 flags, and
// the seven-day gift screen that opens for a returning player and pays
// today's gems once through the reward box.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/prefs.h"
#include "engine/service_table.h"
#include "engine/unbiased_clock.h"
#include "framework/popups/box_controller.h"
#include "progress/daily_login/login_gift.h"
#include "progress/daily_login/login_gift_box.h"
#include "progress/daily_login/ui_login_7day.h"
#include "progress/gems_rewards/open_box.h"
#include "tests/puzzle/puzzle_fixture.h"

namespace {

using namespace std::chrono;
using puzzletest::kFrame;

// sys_seconds counts UTC seconds, so no local time zone shifts a date built here. An impossible
// day is not refused: sys_days carries it over, so June 31 becomes July 1.
sys_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
  return sys_days(year{y} / month{m} / day{d}) + hours{hh} + minutes{mm} + seconds{ss};
}

// The tests move time through one shared fake clock. After a jump in the date they either call the
// login code directly or go through StartAt, which plays a whole new start on the saved data.
class DailyLoginTest : public puzzletest::GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    InstallClock();
  }
  // This is called once in SetUp for tests that use StartGame directly, and again by StartAt after
  // every restart, so that the new run reads the same fake clock.
  void InstallClock() { engine::service_table().install<engine::IUnbiasedClock>(clock); }
  void SetNow(sys_seconds t) { clock->Set(t); }
  // A new start of the game on the same data folder at time `t`.
  void StartAt(sys_seconds t) {
    // The order matters: the clock must be back in the service table and set to `t` before
    // StartGame, because the login is counted during the start. The six frames after it let the
    // gift screen open before a test looks for it.
    restart();
    InstallClock();
    SetNow(t);
    StartGame();
    step(6, kFrame);
  }
  // Null means there is no controller, no open box, or a top box of another kind. With the reward
  // box above it the gift screen is not found here, so tests keep the earlier pointer for that
  // time.
  progress::LoginGiftBox* GiftBoxOnTop() {
    framework::BoxController* c = framework::BoxController::Existing();
    if (!c || !c->Top()) return nullptr;
    return c->Top()->game_object().get_component<progress::LoginGiftBox>();
  }
  // Unlike the gift screen lookup, this one searches the children too, so the OpenBox need not sit
  // on the top box's root object.
  progress::OpenBox* RewardBoxOnTop() {
    framework::BoxController* c = framework::BoxController::Existing();
    if (!c || !c->Top()) return nullptr;
    return c->Top()->game_object().get_component_in_children<progress::OpenBox>(true);
  }

  std::shared_ptr<engine::FakeUnbiasedClock> clock = std::make_shared<engine::FakeUnbiasedClock>();
};

TEST_F(DailyLoginTest, CountsOncePerUtcCalendarDate) {
  struct Case {
    const char* name;
    std::optional<std::string> last;  // dayLogin before the start
    sys_seconds now;
    bool counted;
  };
  // The month and year rows fail if just part of the date is compared: 03/10 and 04/10 share the
  // day number, and 03/10/2025 and 03/10/2026 share day and month. The midnight row is two minutes
  // apart, so elapsed time cannot be the rule either.
  const Case cases[] = {
      {"first start ever", std::nullopt, At(2026, 3, 10, 12, 0), true},
      {"again the same day", "03/10/2026 08:00:00", At(2026, 3, 10, 23, 59, 59), false},
      {"just past midnight", "03/10/2026 23:59:00", At(2026, 3, 11, 0, 1), true},
      {"one month later, same day of the month", "03/10/2026 10:00:00", At(2026, 4, 10, 10, 0), true},
      {"one year later, same date otherwise", "03/10/2025 10:00:00", At(2026, 3, 10, 10, 0), true},
      {"an unreadable stored date", "not a date", At(2026, 3, 10, 10, 0), true},
  };
  // The start may count a login of its own. Every case overwrites both the count and the date, so
  // that does not leak into the results.
  StartGame();
  for (const Case& c : cases) {
    record().Count_Login_Day = 4;
    record().dayLogin = c.last;
    SetNow(c.now);
    // CheckLogin also writes: when it answers true it has already raised the count and stored the
    // new date. It is therefore called once per case.
    EXPECT_EQ(progress::UILogin7Day::CheckLogin(), c.counted) << c.name;
    EXPECT_EQ(record().Count_Login_Day, c.counted ? 5 : 4) << c.name;
    if (c.counted) {
      EXPECT_EQ(record().dayLogin, progress::UserDataManager::Instance().TimeToString(c.now)) << c.name;
    } else {
      EXPECT_EQ(record().dayLogin, c.last) << c.name;
    }
  }
}

TEST_F(DailyLoginTest, TheThirdAndFifthCountedDaysSetTheirFlagsOnce) {
  StartGame();
  engine::Prefs& p = engine::prefs();
  ASSERT_NE(progress::UILogin7Day::instance, nullptr) << "the level screen holds the login counter";
  progress::UILogin7Day& login_probe = *progress::UILogin7Day::instance;
  struct Step {
    int before;  // Count_Login_Day before the new day
    int day3, day5;
  };
  // The flags carry over from step to step, so the order of the rows matters. Going from 2 to 3
  // sets the day-3 flag, from 4 to 5 the day-5 flag, and the rows after each expect it to stay 1.
  const Step steps[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 1}, {5, 1, 1}};
  int day = 1;
  for (const Step& s : steps) {
    record().Count_Login_Day = s.before;
    // The stored date is the day before the clock's: the first step stores May 1 and then sets the
    // clock to May 2, so every step is a new day.
    record().dayLogin = progress::UserDataManager::Instance().TimeToString(At(2026, 5, day, 9, 0));
    SetNow(At(2026, 5, ++day, 9, 0));
    login_probe.SetCountLogin();
    EXPECT_EQ(login_probe.countLogin, s.before + 1);
    EXPECT_EQ(p.get_int("Feature_selected_Login_Day_3", 0), s.day3) << "after day " << s.before + 1;
    EXPECT_EQ(p.get_int("Feature_selected_Login_Day_5", 0), s.day5) << "after day " << s.before + 1;
  }
}

TEST_F(DailyLoginTest, TwoStartsOneDayCountOnceAndTheNextDayOpensTheGiftScreen) {
  StartAt(At(2026, 6, 1, 9, 0));
  EXPECT_EQ(record().Count_Login_Day, 1);
  EXPECT_EQ(GiftBoxOnTop(), nullptr) << "the very first day goes straight to the level";

  StartAt(At(2026, 6, 1, 21, 0));
  EXPECT_EQ(record().Count_Login_Day, 1);
  EXPECT_EQ(GiftBoxOnTop(), nullptr);

  StartAt(At(2026, 6, 2, 8, 0));
  EXPECT_EQ(record().Count_Login_Day, 2);
  progress::LoginGiftBox* box = GiftBoxOnTop();
  ASSERT_NE(box, nullptr) << "a returning player's counted day opens the gift screen";
  EXPECT_TRUE(box->days[0].today->active_self()) << "day 1 is due";
  EXPECT_FALSE(box->days[0].claimed->active_self());
  EXPECT_TRUE(box->btnClaim->interactable);

  // Claim: the reward box opens with one gem cell of day 1's gems.
  const int gems = record().Gem;
  // Claiming here pays nothing yet. It opens the reward box, and the gems and the claim count
  // change when ClaimReward runs on that box.
  box->ClickClaim();
  step(6, kFrame);
  progress::OpenBox* reward = RewardBoxOnTop();
  ASSERT_NE(reward, nullptr);
  ASSERT_EQ(reward->countObj, 1);
  // Despite its name, itemIndex holds the gem amount of the cell, here 20 for day 1.
  EXPECT_EQ(reward->itemIndex.at(0), progress::LoginGift::kGems[0]);
  EXPECT_FALSE(box->btnClaim->interactable) << "one reward box at a time";
  // The argument multiplies the gems, 2 * 20 = 40, but the claim count still rises by one, so a
  // doubled gift does not use up two days of the week.
  reward->ClaimReward(2);  // the double claim, after its rewarded advert
  step(3, kFrame);
  EXPECT_EQ(record().Gem, gems + 2 * progress::LoginGift::kGems[0]);
  EXPECT_EQ(record().Count_Claim_Login_Day, 1);
  EXPECT_TRUE(box->days[0].claimed->active_self()) << "day 1 is marked taken";
  EXPECT_FALSE(box->btnClaim->interactable) << "today's gift is gone";
  // A second call on the same box, even with another multiplier, must change neither the gems nor
  // the claim count.
  reward->ClaimReward(1);
  step(3, kFrame);
  EXPECT_EQ(record().Gem, gems + 2 * progress::LoginGift::kGems[0]) << "a box pays once";
  EXPECT_EQ(record().Count_Claim_Login_Day, 1);

  // Later the same day: counted already, nothing opens.
  StartAt(At(2026, 6, 2, 22, 0));
  EXPECT_EQ(GiftBoxOnTop(), nullptr);
  EXPECT_EQ(record().Count_Claim_Login_Day, 1);
  EXPECT_EQ(engine::find("Canvas/BtnLoginGift"), nullptr) << "no gift button once today's gift is taken";
}

TEST_F(DailyLoginTest, AGiftNotTakenComesBackAtTheNextStartAndFromTheGiftButton) {
  StartAt(At(2026, 6, 1, 9, 0));
  EXPECT_EQ(engine::find("Canvas/BtnLoginGift"), nullptr) << "the first day has no gift";
  StartAt(At(2026, 6, 2, 9, 0));
  ASSERT_NE(GiftBoxOnTop(), nullptr);
  // Closed with the back key, unclaimed.
  press_key("escape");
  // Closing takes some frames, so the box is looked for again only after these thirty.
  step(30, kFrame);
  ASSERT_EQ(GiftBoxOnTop(), nullptr);
  EXPECT_EQ(record().Count_Claim_Login_Day, 0);
  // The level screen offers it again.
  engine::GameObject* button = engine::find("Canvas/BtnLoginGift");
  ASSERT_NE(button, nullptr) << "the screen shows the gift waiting";
  button->get_component<engine::UIButton>()->click();
  step(6, kFrame);
  ASSERT_NE(GiftBoxOnTop(), nullptr) << "the gift button opens the gift screen";
  // The screen is closed unclaimed a second time, so the start at 18:00 still finds a gift due
  // although the login count stays at 2.
  press_key("escape");
  step(30, kFrame);

  // The next start the same day (no new count) opens it too.
  StartAt(At(2026, 6, 2, 18, 0));
  EXPECT_EQ(record().Count_Login_Day, 2);
  progress::LoginGiftBox* box = GiftBoxOnTop();
  ASSERT_NE(box, nullptr) << "today's gift is still waiting";
  EXPECT_TRUE(box->btnClaim->interactable);
}

TEST_F(DailyLoginTest, TheDoubleClaimKeepsTheGiftWhenTheGameEndsDuringItsAdvert) {
  InstallAds();
  StartAt(At(2026, 6, 1, 9, 0));
  StartAt(At(2026, 6, 2, 9, 0));
  // StartAt puts back the clock but not the adverts, so they are installed again for the run that
  // shows one.
  InstallAds();
  progress::LoginGiftBox* box = GiftBoxOnTop();
  ASSERT_NE(box, nullptr);
  const int gems = record().Gem;
  box->ClickClaim();
  step(6, kFrame);
  progress::OpenBox* reward = RewardBoxOnTop();
  ASSERT_NE(reward, nullptr);
  run_for(3.0f, kFrame);  // the box opens; its buttons work
  ASSERT_TRUE(reward->btnClaimX2->interactable);
  // The advert is never finished in this test, so no reward arrives from it. What the next start
  // finds must have been saved by the click itself: 20 gems, not 40.
  reward->btnClaimX2->click();
  // The game ends while the advert plays: the next start reads the file.
  StartAt(At(2026, 6, 2, 9, 5));
  EXPECT_EQ(record().Gem, gems + progress::LoginGift::kGems[0]) << "the single gift was saved before the advert";
  EXPECT_EQ(record().Count_Claim_Login_Day, 1);
  EXPECT_TRUE(progress::LoginGift::TakenToday());
  EXPECT_EQ(GiftBoxOnTop(), nullptr) << "a gift taken does not open again";
}

TEST_F(DailyLoginTest, AClockSetBackCountsNothingAndBringsNoGiftBack) {
  StartAt(At(2026, 6, 9, 9, 0));
  StartAt(At(2026, 6, 10, 9, 0));
  ASSERT_EQ(record().Count_Login_Day, 2);
  ASSERT_NE(GiftBoxOnTop(), nullptr);
  // The gift is recorded directly, without the boxes, so the starts below begin with June 10 both
  // counted and claimed.
  ASSERT_TRUE(progress::LoginGift::RecordClaim());
  const std::optional<std::string> last = record().dayLogin;
  struct Step {
    const char* what;
    sys_seconds now;
    int count;  // Count_Login_Day after the start
    bool gift;  // the gift screen opens
  };
  const Step steps[] = {
      {"clock set back three days", At(2026, 6, 7, 12, 0), 2, false},
      {"a day later on the wrong clock", At(2026, 6, 8, 12, 0), 2, false},
      {"clock forward to the real day again", At(2026, 6, 10, 20, 0), 2, false},
      {"the real next day", At(2026, 6, 11, 9, 0), 3, true},
  };
  clear_logs();
  for (const Step& st : steps) {
    StartAt(st.now);
    EXPECT_EQ(record().Count_Login_Day, st.count) << st.what;
    EXPECT_EQ(GiftBoxOnTop() != nullptr, st.gift) << st.what;
    // The stored date has to stay at June 10. If the start on June 7 replaced it, June 8 would
    // look like a new day and be counted.
    if (st.count == 2) {
      EXPECT_EQ(record().dayLogin, last) << st.what << ": the last counted day stays";
    }
  }
  EXPECT_EQ(record().Count_Claim_Login_Day, 1);
  // Within one run the warning is said once, however often the counter runs.
  clear_logs();
  // The logs are cleared before this start, so the single warning expected covers the start's own
  // check and the three direct calls together.
  StartAt(At(2026, 6, 1, 9, 0));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(progress::UILogin7Day::CheckLogin());
  EXPECT_EQ(count_logged("before the last counted login", engine::LogLevel::Warning), 1);
}

TEST_F(DailyLoginTest, AGiftLeftOnTheScreenStaysForLaterTheSameDay) {
  StartAt(At(2026, 6, 1, 9, 0));
  StartAt(At(2026, 6, 2, 9, 0));
  ASSERT_NE(GiftBoxOnTop(), nullptr);
  GiftBoxOnTop()->ClickClaim();
  step(6, kFrame);
  progress::OpenBox* reward = RewardBoxOnTop();
  ASSERT_NE(reward, nullptr);
  // The back key closes the reward box unpaid.
  press_key("escape");
  step(30, kFrame);
  // The gift screen is on top again once the reward box has closed. Opening the reward box did not
  // mark the gift as taken.
  progress::LoginGiftBox* box = GiftBoxOnTop();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->btnClaim->interactable) << "the gift is still due";
  EXPECT_EQ(record().Count_Claim_Login_Day, 0);
  EXPECT_FALSE(progress::LoginGift::TakenToday());
}

TEST_F(DailyLoginTest, TheWeekStartsAgainAfterTheSeventhGift) {
  StartGame();
  struct Case {
    int taken_before;  // Count_Claim_Login_Day
    int next_day;      // 0-based day the next gift is
    int gems;
  };
  // The day is the number of gifts taken modulo 7: 13 taken gives day index 6 and 150 gems, 14
  // gives index 0 and 20 gems.
  const Case cases[] = {{0, 0, 20}, {5, 5, 100}, {6, 6, 150}, {7, 0, 20}, {13, 6, 150}, {14, 0, 20}};
  for (const Case& c : cases) {
    record().Count_Claim_Login_Day = c.taken_before;
    EXPECT_EQ(progress::LoginGift::NextDay(), c.next_day) << c.taken_before;
    EXPECT_EQ(progress::LoginGift::NextGems(), c.gems) << c.taken_before;
  }
  // Day 7 taken today: the screen shows the whole week taken, and tomorrow
  // shows a fresh week with day 1 due.
  record().Count_Claim_Login_Day = 6;
  SetNow(At(2026, 7, 1, 10, 0));
  ASSERT_TRUE(progress::LoginGift::RecordClaim());
  EXPECT_FALSE(progress::LoginGift::RecordClaim()) << "one gift a day";
  EXPECT_EQ(record().Count_Claim_Login_Day, 7);
  // Seven taken is 0 modulo 7, which would show an empty week. On the day of the seventh claim the
  // answer must be 7, and with the same count it becomes 0 the next day.
  EXPECT_EQ(progress::LoginGiftBox::TakenThisWeek(), 7);
  SetNow(At(2026, 7, 2, 10, 0));
  EXPECT_EQ(progress::LoginGiftBox::TakenThisWeek(), 0);
  EXPECT_FALSE(progress::LoginGift::TakenToday());
}

}  // namespace
