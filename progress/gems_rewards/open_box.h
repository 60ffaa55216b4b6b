// OpenBox: the reward box. It opens with an animation, shows up to as many
// reward cells as it holds, and on a claim pays its gem cells (once per
// filling, times the claim's multiplier) into the user record. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "progress/gems_rewards/box_animator.h"

namespace progress {

// One reward cell of the box.
struct itemBox {
  engine::Ref<engine::GameObject> cell;  // shown and hidden as a whole (the image's object when empty)
  engine::Ref<engine::UIImage> imgItem;
  engine::Ref<engine::UIText> txtCount;
};

class OpenBox : public engine::Behaviour<OpenBox> {
 public:
  static constexpr int kGemItem = 0;  // item id of gems; other items pay nothing here

  std::vector<itemBox> listITemBox;
  engine::Ref<engine::GameObject> rewardtransform;  // holds the cells
  std::vector<std::string> sprItem;                 // pictures by item id
  engine::Ref<engine::UIButton> btnClaim;
  engine::Ref<engine::UIButton> btnClaimX2;
  engine::Ref<BoxAnimator> anim;
  std::vector<int> itemid;
  std::vector<int> itemIndex;  // amounts parsed from the values
  std::vector<std::string> itemvalue;
  int countObj = 0;
  // Runs once when the box pays, before the record is saved (whoever filled
  // the box marks its gift taken here). InitObject clears it.
  std::function<void()> onPaid;

  // Fills the first _countObj cells with the pictures of _itemid and the
  // texts of _itemvalue ("x50" pays 50) and hides the rest.
  void InitObject(int _countObj, const std::vector<int>& _itemid, const std::vector<std::string>& _itemvalue);
  // One gem cell worth `gems`.
  void InitObject(int gems);
  // Pays the cells in use times `indexCount` (1 for the claim button, 2 for
  // the double claim); a box pays once per filling.
  void ClaimReward(int indexCount);
  // The double claim: pays the single reward now (saved, so an advert that
  // never ends loses nothing) and returns what pays the second share once
  // the advert has earned it; empty when the box had paid already. The
  // returned step works once, even after the box has closed.
  std::function<void()> ClaimBeforeDouble();
  // Hides the box.
  void Restart();
  // Animation events: the cells appear; the box is open.
  void EndAnimExplosion();
  void endanim();

  // The number left after removing every "x" when the text has one; else 0.
  static int GetIndexId(const std::string& nameID);

  bool Paid() const { return paid_; }

  void on_enable() override;

 private:
  bool paid_ = false;
  std::vector<int> paidAmounts_;       // gem amounts of the last claim, for its second share
  std::vector<glm::vec3> paidFrom_;    // where their gems flew from
};

}  // namespace progress
