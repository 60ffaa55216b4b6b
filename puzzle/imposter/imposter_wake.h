// ImposterWake: wakes the imposter of the level on screen. The character hides
// itself when it starts; on the first frame after that this shows it again
// and schedules its first run 2 to 4 whole seconds later. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class ImposterControl;

class ImposterWake : public engine::Behaviour<ImposterWake> {
 public:
  engine::Ref<ImposterControl> character;
  bool woken = false;

  void update() override;
};

}  // namespace puzzle
