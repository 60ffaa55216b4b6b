// RotateObject: spins its object about the vertical axis at a constant rate
// from game time (the sky dome, a windmill). A scene component; main thread.
#pragma once

#include "engine/object.h"

namespace city {

class RotateObject : public engine::Behaviour<RotateObject> {
 public:
  float rotSpeed = 1.0f;        // degrees per second
  float startingOffset = 0.0f;  // degrees

  void update() override;
};

}  // namespace city
