// RewardRandom: one entry of a weighted reward table (what, how much, how
// likely against the others). A plain value; usable anywhere.
#pragma once

#include "progress/gems_rewards/gift_type.h"

namespace progress {

struct RewardRandom {
  int id = 0;
  GiftType typeItem = GiftType::None;
  int amount = 0;
  int weight = 0;

  RewardRandom() = default;
  RewardRandom(GiftType item, int amount_, int weight_) : typeItem(item), amount(amount_), weight(weight_) {}
};

}  // namespace progress
