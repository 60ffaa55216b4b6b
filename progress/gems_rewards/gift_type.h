// GiftType and Reason: what a gift is and why it was given, as the daily
// gifts, the reward box and analytics name them. Constants only; usable anywhere.
#pragma once

#include <cstdint>

namespace progress {

enum class GiftType : int32_t {
  None = 0,
  Coin = 1,
  Health = 2,
  RandomSkin = 4,
};

enum class Reason : int32_t {
  none = 0,
  play_with_item = 1,
  watch_video_claim_item_main_home = 2,
  daily_login = 3,
  lucky_spin = 4,
  unlock_skin_in_special_gift = 5,
  reward_accumulate = 6,
};

}  // namespace progress
