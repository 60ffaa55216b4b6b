// Wall: one of the four walls that fence a level's hint points in. A stroke
// that touches it fails. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Collider2D;
}

namespace puzzle {

class Wall : public engine::Behaviour<Wall> {
 public:
  void on_trigger_enter_2d(engine::Collider2D& other) override;
};

}  // namespace puzzle
