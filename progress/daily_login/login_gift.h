// The seven-day gift: one gift of gems for each day the player comes back,
// growing through the week. Count_Claim_Login_Day counts the gifts taken; the
// week starts again after day 7. At most one gift a UTC day. Main thread only.
#pragma once

#include <array>
#include <cstddef>

namespace progress {

class LoginGift {
 public:
  static constexpr std::array<int, 7> kGems{20, 30, 40, 50, 70, 100, 150};
  // Profile key: the UTC day (days since 1970-01-01) of the last gift taken.
  static constexpr const char* kClaimDayKey = "Login_Gift_Claim_Day";

  // 0-based day of the week that the next gift is (Count_Claim_Login_Day mod 7).
  static int NextDay();
  // Gems of the next gift.
  static int NextGems() { return kGems[static_cast<std::size_t>(NextDay())]; }
  // Whether today's gift (UTC) has been taken. A clock set back before the
  // day of the last gift finds it taken too: turning the date back and forth
  // brings no gift back.
  static bool TakenToday();
  // Whether a gift waits for the player: a returning player (the first day of
  // all goes straight to the first level) whose gift of today is not taken.
  // The gift screen opens at every start while this holds, and the level
  // screen offers it.
  static bool Due();
  // Records the gift of NextDay() as taken today and saves the record.
  // Does nothing (returns false) when today's gift was already taken.
  static bool RecordClaim();
};

}  // namespace progress
