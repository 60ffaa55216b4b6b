/*
 * Logs the signed angle between two objects' positions, taken as vectors from the world origin.
 */
#include "puzzle/prototype/angle_test.h"

#include <cmath>

#include "engine/core/log.h"

namespace puzzle {

float angleTest::SignedAngle(glm::vec3 from, glm::vec3 to) {
  const glm::vec2 a(from.x, from.z), b(to.x, to.z);
  if (a == glm::vec2(0.0f) || b == glm::vec2(0.0f)) return 0.0f;
  const float cross = a.x * b.y - a.y * b.x;
  const float dot = a.x * b.x + a.y * b.y;
  // Lengths cancel out in atan2, so nothing is normalised: (1,0,0) to (0,0,1) has cross 1 and dot
  // 0, giving 90.
  return glm::degrees(std::atan2(cross, dot));
}

void angleTest::update() {
  engine::GameObject* other = otherCube.get();
  if (!other) return;
  engine::log_info("angle is " + std::to_string(SignedAngle(transform().position(), other->transform().position())));
}

}  // namespace puzzle
