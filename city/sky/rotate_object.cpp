#include "city/sky/rotate_object.h"

#include <cmath>

#include "engine/engine.h"

namespace city {

void RotateObject::update() {
  // From the clock, not accumulated: the same time always gives the same yaw.
  const double yaw = std::fmod(engine::time().time() * rotSpeed + startingOffset, 360.0);
  transform().set_local_euler_angles(glm::vec3(0.0f, static_cast<float>(yaw), 0.0f));
}

}  // namespace city
