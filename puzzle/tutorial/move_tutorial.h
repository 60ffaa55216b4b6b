// MoveTutorial: the tutorial hand of the first level. While its object is
// active it glides from hint point to hint point of the level on screen, one
// second per leg, starting over after the last. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class MoveTutorial : public engine::Behaviour<MoveTutorial> {
 public:
  int index = 0;                         // the hint point the hand is heading for
  engine::Ref<engine::GameObject> anim;  // the hand's own animation, off while it moves

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  // Starts the leg to the next hint point. The leg's callback holds only
  // `this`, small enough for std::function to keep in place, so the loop
  // allocates nothing; disabling or destroying the hand cancels it.
  void Move();
};

}  // namespace puzzle
