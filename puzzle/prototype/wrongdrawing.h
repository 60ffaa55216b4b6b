// wrongdrawing: a forbidden area of a prototype level. A line entering its
// trigger spoils the stroke at the judge. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class wrongdrawing : public engine::Behaviour<wrongdrawing> {
 public:
  void on_trigger_enter_2d(engine::Collider2D& other) override;
};

}  // namespace puzzle
