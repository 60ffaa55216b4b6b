// Gift and GiftDatabase: the catalogue of gift pictures by gift type, read
// by whatever shows a gift. Data only; usable anywhere.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "progress/gems_rewards/gift_type.h"

namespace progress {

class Gift {
 public:
  Gift() = default;
  explicit Gift(std::string sprite) : giftSprite(std::move(sprite)) {}
  virtual ~Gift() = default;
  Gift(const Gift&) = default;
  Gift& operator=(const Gift&) = default;

  // The picture shown for the gift (a sprite name); gifts that pick their
  // picture at run time override it.
  virtual std::string getGiftSprite() const { return giftSprite; }

  std::string giftSprite;
};

class GiftDatabase {
 public:
  std::map<GiftType, Gift> giftList;

  // The gift of a type; false (and `gift` untouched) when the catalogue has none.
  bool GetGift(GiftType giftType, Gift& gift) const;
  // The gift's picture, or none when the type is not catalogued.
  std::optional<std::string> GetIconItem(GiftType giftType) const;
  // Gifts are paid where they are shown; the catalogue itself hands nothing out.
  void Claim(GiftType giftType, int amount, Reason reason);
  // Whether a gift of this type is a character (a skin).
  static bool IsCharacter(GiftType giftType) { return giftType == GiftType::RandomSkin; }
};

}  // namespace progress
