// angleTest: logs, every frame, the signed angle in degrees between the
// ground-plane vectors (x, z) of its own position and of `otherCube`'s.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace puzzle {

class angleTest : public engine::Behaviour<angleTest> {
 public:
  engine::Ref<engine::GameObject> otherCube;

  // Signed angle from `from` to `to` in the ground plane (x, z taken as a
  // plane's x, y): positive counter-clockwise, in (-180, 180]; 0 when either is zero.
  static float SignedAngle(glm::vec3 from, glm::vec3 to);

  void update() override;
};

}  // namespace puzzle
