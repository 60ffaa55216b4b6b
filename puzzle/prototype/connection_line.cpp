#include "puzzle/prototype/connection_line.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace puzzle {

void connectionLine::update() {
  engine::GameObject* target = connectTarget.get();
  if (!target) return;
  engine::Transform& t = transform();
  const glm::vec3 to = target->transform().position() - t.position();
  // Only the turn about the vertical axis is kept; facing straight up or
  // down has no such turn, so the bar keeps its heading.
  if (to.x != 0.0f || to.z != 0.0f) {
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    t.set_euler_angles({0.0f, yaw, 0.0f});
  }
  glm::vec3 s = t.local_scale();
  s.z = glm::length(to) * distanceSale;
  t.set_local_scale(s);
}

}  // namespace puzzle
