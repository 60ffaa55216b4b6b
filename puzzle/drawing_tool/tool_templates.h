// Templates of the drawing tool, read from assets/templates/: the line
// ("templates/line"), the eraser ("templates/eraser", with its rub mark
// "templates/rub_mark"), the pen picture ("templates/pen") and the pointer
// follower ("templates/pointer"). Each is built once per run on first use.
// Main thread only.
#pragma once

#include "engine/object.h"

namespace puzzle {

// On the pen picture: where its tip is, from the node, in world units (the
// node is placed so that the tip sits under the finger, where the ink leaves).
class PenTip : public engine::Behaviour<PenTip> {
 public:
  glm::vec2 tip{0.0f};
};

void RegisterToolTemplates();
engine::GameObject* LineTemplate();
engine::GameObject* EraserTemplate();
engine::GameObject* RubMarkTemplate();
engine::GameObject* PenTemplate();
engine::GameObject* PointerTemplate();

}  // namespace puzzle
