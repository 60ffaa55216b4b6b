// Templates of the drawing tool, read from assets/templates/: the line
// ("templates/line"), the eraser ("templates/eraser", with its rub mark
// "templates/rub_mark"), the pen picture ("templates/pen") and the pointer
// follower ("templates/pointer"). Each is built once per run on first use.
// Main thread only.
#pragma once

#include "engine/object.h"

namespace puzzle {

void RegisterToolTemplates();
engine::GameObject* LineTemplate();
engine::GameObject* EraserTemplate();
engine::GameObject* RubMarkTemplate();
engine::GameObject* PenTemplate();
engine::GameObject* PointerTemplate();

}  // namespace puzzle
