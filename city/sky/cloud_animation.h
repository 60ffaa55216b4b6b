// CloudAnimation: scrolls the cloud material's texture with game time, and
// resets and hides the cloud layer on request. A scene component; main thread.
#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/object.h"
#include "engine/render3d_material.h"

namespace city {

class CloudAnimation : public engine::Behaviour<CloudAnimation> {
 public:
  glm::vec2 dir{0.004f, 0.001f};  // texture scroll velocity, per second
  std::shared_ptr<engine::Material> cloduMat;
  float timeVal = 0.0f;  // the game time last used, seconds

  void update() override;
  // Offset back to (0, 0), then the object hides itself.
  void ResetAndTurnoff();
};

}  // namespace city
