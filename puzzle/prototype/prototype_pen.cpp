/*
 * Turns pointer input into a line object and a trigger that moves with its end. A press builds
 * both and stores them in current and tip. Later frames move the tip and lengthen the line, and a
 * release destroys only the tip. An unset tip thus means no stroke is in progress, while current
 * keeps the finished line until the next press.
 */
#include "puzzle/prototype/prototype_pen.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"

namespace puzzle {

namespace {
glm::vec2 PointerWorld() {
  engine::Camera* cam = engine::Camera::main();
  const glm::vec2 p = engine::input().pointer_position();
  if (!cam) return p;
  const glm::vec3 w = cam->screen_to_world_point({p, 0.0f});
  return {w.x, w.y};
}
}  // namespace

void PrototypePen::update() {
  const engine::Input& in = engine::input();
  const glm::vec2 at = PointerWorld();
  if (in.pointer_down()) {
    if (engine::GameObject* old = current.get()) engine::destroy(old);
    engine::GameObject* line = engine::create_object("Line");
    line->tag = "line";
    auto* lr = line->add_component<engine::LineRenderer>();
    lr->start_width = lr->end_width = width;
    lr->sorting_order = sorting_order;
    lr->color_gradient.keys = {{0, color}, {1, color}};
    // Starting with two equal points gives the line a segment at once and keeps back() valid when
    // points are added later.
    lr->positions = {{at, 0.0f}, {at, 0.0f}};
    engine::GameObject* t = engine::create_object("Tip", line);
    t->tag = "line";
    t->transform().set_position({at, 0.0f});
    auto* trigger = t->add_component<engine::CircleCollider2D>();
    trigger->is_trigger = true;
    trigger->radius = width * 0.5f;
    auto* body = t->add_component<engine::Rigidbody2D>();
    body->body_type = engine::RigidbodyType2D::Dynamic;
    body->gravity_scale = 0.0f;
    body->freeze_rotation = true;
    current = line;
    tip = t;
    return;
  }
  engine::GameObject* t = tip.get();
  if (!t) return;
  if (!in.pointer_held() || in.pointer_up()) {
    // The line stays on the board; only a held pointer draws.
    engine::destroy(t);
    tip = {};
    return;
  }
  t->transform().set_position({at, 0.0f});
  engine::GameObject* line = current.get();
  auto* lr = line ? line->get_component<engine::LineRenderer>() : nullptr;
  // The tip follows the pointer every frame, but a point is stored only once it is min_step from
  // the last: 0.03 away adds nothing, 0.06 does.
  if (lr && glm::distance(glm::vec2(lr->positions.back()), at) >= min_step) lr->positions.push_back({at, 0.0f});
}

}  // namespace puzzle
