#include "ride/camera/chase_camera.h"

#include <cmath>

#include "engine/engine.h"

namespace ride {

void ChaseCamera::start() { Snap(); }

glm::vec3 ChaseCamera::Place() const {
  const engine::Transform& t = target->transform();
  // Behind along the bike's heading on the ground, so a pitch over a ramp
  // does not swing the camera under the road.
  glm::vec3 back = -t.forward();
  back.y = 0;
  back = glm::length(back) > 1e-4f ? glm::normalize(back) : glm::vec3(0, 0, -1);
  return t.position() + back * distance + glm::vec3(0, height, 0);
}

void ChaseCamera::Snap() {
  if (!target) return;
  transform().set_position(Place());
  transform().look_at(target->transform().position() + glm::vec3(0, lookHeight, 0));
}

void ChaseCamera::late_update() {
  if (!target) return;
  const float dt = engine::time().delta_time();
  const float k = 1.0f - std::exp(-followRate * dt);
  transform().set_position(glm::mix(transform().position(), Place(), k));
  transform().look_at(target->transform().position() + glm::vec3(0, lookHeight, 0));
}

}  // namespace ride
