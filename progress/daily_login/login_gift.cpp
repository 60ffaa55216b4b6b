/*
 * Works out the state of the daily gift from two places: the user record counts the gifts taken
 * and the prefs hold the day of the last one; a claim updates both, then saves.
 */
#include "progress/daily_login/login_gift.h"

#include <chrono>
#include <cstdint>

#include "engine/prefs.h"
#include "engine/trace.h"
#include "engine/unbiased_clock.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

namespace {

int TodayNumber() {
  const auto now = engine::unbiased_clock()->Now();
  return static_cast<int>(std::chrono::floor<std::chrono::days>(now).time_since_epoch().count());
}

}  // namespace

int LoginGift::NextDay() {
  const int taken = UserDataManager::Instance().GetService().Count_Claim_Login_Day;
  // Adding 7 and reducing again keeps the index in 0 to 6 for a negative count too: -1 % 7 is -1,
  // which becomes 6.
  return ((taken % 7) + 7) % 7;
}

bool LoginGift::TakenToday() { return engine::prefs().get_int(kClaimDayKey, INT32_MIN) >= TodayNumber(); }

bool LoginGift::Due() { return UserDataManager::Instance().GetService().Count_Login_Day >= 2 && !TakenToday(); }

bool LoginGift::RecordClaim() {
  if (TakenToday()) return false;
  // Read before the count goes up, so the event names the gift just taken.
  const int day = NextDay();
  UserData& d = UserDataManager::Instance().GetService();
  d.Count_Claim_Login_Day += 1;
  engine::prefs().set_int(kClaimDayKey, TodayNumber());
  UserDataManager::Instance().Save();
  game::Trace::Event("login_gift_claimed", {{"day", day + 1}, {"claimed", d.Count_Claim_Login_Day}});
  return true;
}

}  // namespace progress
