// PrototypePen: draws the prototype's lines. The pointer going down starts a
// line and removes the previous one; moving adds points. The line's tip, a
// small trigger tagged "line" on a dynamic body without gravity, follows the
// pointer while it is held, so the check points and forbidden areas feel
// every pass (a point crossed twice counts twice). Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class PrototypePen : public engine::Behaviour<PrototypePen> {
 public:
  float width = 0.14f;     // world units
  float min_step = 0.05f;  // world units between added points
  glm::vec4 color{0.18f, 0.19f, 0.26f, 1.0f};
  int sorting_order = 8;
  engine::Ref<engine::GameObject> current;  // the line of the last stroke
  engine::Ref<engine::GameObject> tip;      // the tip while the pointer is held

  void update() override;
};

}  // namespace puzzle
