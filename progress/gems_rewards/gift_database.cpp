/*
 * Looks gifts up by type in giftList; find leaves the map as it is, so a type without an entry
 * gives false or nullopt and adds nothing.
 */
#include "progress/gems_rewards/gift_database.h"

namespace progress {

bool GiftDatabase::GetGift(GiftType giftType, Gift& gift) const {
  auto it = giftList.find(giftType);
  if (it == giftList.end()) return false;
  gift = it->second;
  return true;
}

std::optional<std::string> GiftDatabase::GetIconItem(GiftType giftType) const {
  auto it = giftList.find(giftType);
  if (it == giftList.end()) return std::nullopt;
  return it->second.getGiftSprite();
}

void GiftDatabase::Claim(GiftType /*giftType*/, int /*amount*/, Reason /*reason*/) {}

}  // namespace progress
