// connectionLine: a bar stretched to its target. Every frame it turns about
// the vertical axis to face `connectTarget` and its depth scale becomes the
// distance to it times `distanceSale`. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class connectionLine : public engine::Behaviour<connectionLine> {
 public:
  engine::Ref<engine::GameObject> connectTarget;
  float distanceSale = 1.0f;

  void update() override;
};

}  // namespace puzzle
