// onlineornot: a check point of a prototype level. A line entering its
// trigger counts one point at the judge (every entry counts). Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class onlineornot : public engine::Behaviour<onlineornot> {
 public:
  void on_trigger_enter_2d(engine::Collider2D& other) override;
};

}  // namespace puzzle
