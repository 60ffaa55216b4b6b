/*
 * Registers a builder that puts together the hint point's sprite, trigger, Point and
 * PointAnimator, reading each value by key with a default beside it. HintPointTemplate registers
 * before it loads, so callers need no set-up step.
 */
#include "puzzle/level_goals/hint_point_template.h"

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "puzzle/level_goals/point.h"
#include "puzzle/level_goals/point_animator.h"
#include "puzzle/drawing_tool/template_data.h"

namespace puzzle {

void RegisterHintPointTemplate() {
  engine::Resources& res = engine::resources();
  // Makes repeated calls harmless: the builder is registered once and later calls leave here.
  if (res.has_template(kHintPointTemplate)) return;
  res.register_template(kHintPointTemplate, [](engine::GameObject& root, const nlohmann::json* data) {
    const TemplateData d(data, kHintPointTemplate);
    root.name = d.text("name", "HintPoint");
    auto* sprite = root.add_component<engine::SpriteRenderer>();
    sprite->sprite = d.text("sprite", "circle");
    sprite->color = d.colour("color", {0.98f, 0.55f, 0.25f, 1.0f});
    sprite->size = d.vec2("size", {0.34f, 0.34f});
    sprite->sorting_order = d.integer("sorting_order", 6);
    auto* trigger = root.add_component<engine::CircleCollider2D>();
    trigger->is_trigger = true;
    // With the defaults the trigger reaches past the picture: radius 0.3 against a half-width of
    // 0.34 / 2 = 0.17.
    trigger->radius = d.number("trigger_radius", 0.3f);
    root.add_component<Point>();
    auto* animator = root.add_component<PointAnimator>();
    PointAnimator::State state;
    state.duration = d.number("PointAnimation.duration", 0.25f);
    state.peak_scale = d.number("PointAnimation.peak_scale", 1.5f);
    animator->states["PointAnimation"] = state;
  });
}

engine::GameObject* HintPointTemplate() {
  RegisterHintPointTemplate();
  return engine::resources().load_template(kHintPointTemplate);
}

}  // namespace puzzle
