// The hint point template (assets/templates/hint_point.json): a sprite shown
// when the hint is on, a circular trigger, a Point and its PointAnimator with
// the "PointAnimation" state. Built once per run; main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

// Resource path of the template.
inline constexpr const char* kHintPointTemplate = "templates/hint_point";

// Registers the template's builder with the engine's resources (idempotent).
void RegisterHintPointTemplate();
// The template object (registered on demand).
engine::GameObject* HintPointTemplate();

}  // namespace puzzle
