// flashing: blinks a renderer, on for the odd whole parts of engine time ×
// `flashSpeed` and off for the even ones (a second each at speed 1). Checked
// every physics step. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class flashing : public engine::Behaviour<flashing> {
 public:
  engine::Ref<engine::Component> _meshRend;  // the renderer to blink
  float flashSpeed = 1.0f;

  // Whether the renderer shows at engine time `time`.
  static bool ShownAt(double time, float speed);

  void fixed_update() override;
};

}  // namespace puzzle
