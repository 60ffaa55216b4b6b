// itemAdsGem: one of the seven slots of the free-gem popup. It shows whether
// its reward was taken this round, is due now or is still locked, and offers
// its own rewarded video while it is the slot due. Main thread only.
#pragma once

#include <functional>

#include "engine/object.h"

namespace progress {

class itemAdsGem : public engine::Behaviour<itemAdsGem> {
 public:
  static constexpr int kSlots = 7;

  int id = 0;        // slot index 0..6
  int countGem = 0;  // gems this slot pays
  engine::Ref<engine::GameObject> imgIconGem;   // where its gems fly from
  engine::Ref<engine::GameObject> imgClaimed;   // shown once taken
  engine::Ref<engine::GameObject> imgSelected;  // shown on the slot due now
  engine::Ref<engine::GameObject> imgLocked;    // shown on the slots still to come
  // Runs after a paid reward is saved, with the new ladder position (the
  // view uses it to celebrate a full ladder).
  std::function<void(int)> onRewarded;

  // Shows the slot's state from the record's Count_Ads_Gem.
  void Init();
  // The slot's own advert button: a rewarded video, then this slot's gems.
  // Does nothing unless this slot is the one due.
  void ClickAds();
  // Pays this slot and moves the ladder on one step, then saves. The caller
  // has made sure this is the slot due (DueSlot).
  void Pay();

  // The ladder position read from the record, 0..7 (7: all seven taken).
  static int Position();
  // The slot the next reward pays: the position, or slot 0 of a new round
  // once all seven are taken.
  static int DueSlot();
  // The trace line of a paid ladder slot (every path that pays one writes it).
  static void TraceReward(int slot, int gems, int from, int to, int balance);
};

}  // namespace progress
