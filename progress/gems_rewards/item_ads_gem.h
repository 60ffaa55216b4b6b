// itemAdsGem: one of the seven slots of the free-gem popup. It shows whether
// its reward was taken this round, is due next or still to come, and offers
// its own rewarded video. Main thread only.
#pragma once

#include <functional>

#include "engine/object.h"

class itemAdsGem : public engine::Behaviour<itemAdsGem> {
 public:
  int id = 0;        // slot index 0..6
  int countGem = 0;  // gems this slot pays
  engine::Ref<engine::GameObject> imgIconGem;   // where its gems fly from
  engine::Ref<engine::GameObject> imgClaimed;   // shown once taken
  engine::Ref<engine::GameObject> imgSelected;  // shown on the slot due next
  // Runs after a paid reward is saved, with the new ladder position (the
  // view uses it to celebrate a full ladder).
  std::function<void(int)> onRewarded;

  // Shows the slot's state from the record's Count_Ads_Gem.
  void Init();
  // The slot's own advert button: a rewarded video, then this slot's gems.
  void ClickAds();
  // The trace line of a paid ladder slot (every path that pays one writes it).
  static void TraceReward(int slot, int gems, int from, int to, int balance);
};
