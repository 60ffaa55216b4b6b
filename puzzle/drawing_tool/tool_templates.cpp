/*
 * Builds the template objects that the drawing tools clone: line, eraser, rub mark, pen and
 * pointer follower. Each builder receives a root object and optional JSON data, and reads it
 * through TemplateData with defaults that give a working tool without a file. The builders are
 * registered by name with the engine's resources, and the public getters register before they
 * load, so callers need no set-up step. Default sorting orders put the eraser (9) and the pen (10)
 * above the line (8).
 */
#include "puzzle/drawing_tool/tool_templates.h"

#include "engine/engine.h"
#include "engine/physics2d.h"
#include "engine/render.h"
#include "puzzle/drawing_tool/eraser_follow.h"
#include "puzzle/drawing_tool/template_data.h"
#include "puzzle/level_goals/level_asset.h"

namespace puzzle {

namespace {

constexpr const char* kLine = "templates/line";
constexpr const char* kEraser = "templates/eraser";
constexpr const char* kRubMark = "templates/rub_mark";
constexpr const char* kPen = "templates/pen";
constexpr const char* kPointer = "templates/pointer";

// Any text other than "Kinematic" or "Static", a misspelling included, gives Dynamic without an
// error line; only a value that is not a text is logged.
engine::RigidbodyType2D BodyType(const TemplateData& d, const char* key) {
  const std::string t = d.text(key, "Dynamic");
  if (t == "Kinematic") return engine::RigidbodyType2D::Kinematic;
  if (t == "Static") return engine::RigidbodyType2D::Static;
  return engine::RigidbodyType2D::Dynamic;
}

void AddBody(engine::GameObject& root, const TemplateData& d) {
  // Box2D reports triggers only with a dynamic body on one side.
  auto* rb = root.add_component<engine::Rigidbody2D>();
  rb->body_type = BodyType(d, "body.type");
  // No gravity by default, or a dynamic line or eraser would fall away from where the finger put
  // it. Rotation is frozen so that contacts can't turn it.
  rb->gravity_scale = d.number("body.gravity_scale", 0.0f);
  rb->freeze_rotation = true;
}

void BuildLine(engine::GameObject& root, const nlohmann::json* data) {
  const TemplateData d(data, kLine);
  root.tag = d.text("tag", "line");
  auto* lr = root.add_component<engine::LineRenderer>();
  lr->start_width = d.number("width", 0.12f);
  // Falls back to the width just read, so a file that gives only "width" as 0.2 gets an even line
  // of 0.2. The start width has to be set first.
  lr->end_width = d.number("end_width", lr->start_width);
  lr->sorting_order = d.integer("sorting_order", 8);
  lr->cap_vertices = d.integer("cap_vertices", 6);
  lr->corner_vertices = d.integer("corner_vertices", 4);
  // Matches the two points CreateLine sets at the press; UpdateLine then grows the count from
  // there.
  lr->set_position_count(2);
  auto* edge = root.add_component<engine::EdgeCollider2D>();
  edge->edge_radius = d.number("edge_radius", 0.0f);
  // A solid collider unless the data asks for a trigger, unlike the eraser's, which is fixed as a
  // trigger in code.
  edge->is_trigger = d.flag("is_trigger", false);
  AddBody(root, d);
}

void BuildRubMark(engine::GameObject& root, const nlohmann::json* data) {
  const TemplateData d(data, kRubMark);
  auto* s = root.add_component<engine::SpriteRenderer>();
  s->sprite = d.text("sprite", "circle");
  s->color = d.colour("color", {1, 1, 1, 1});
  s->size = d.vec2("size", {0.6f, 0.6f});
  // The default layer is the shared constant kOrderRubMark, not a number kept here.
  s->sorting_order = d.integer("sorting_order", kOrderRubMark);
}

void BuildEraser(engine::GameObject& root, const nlohmann::json* data) {
  const TemplateData d(data, kEraser);
  root.tag = d.text("tag", "Eraser");
  auto* s = root.add_component<engine::SpriteRenderer>();
  s->sprite = d.text("sprite", "eraser");
  s->color = d.colour("color", {1, 1, 1, 1});
  s->size = d.vec2("size", {0.7f, 0.7f});
  s->sorting_order = d.integer("sorting_order", 9);
  auto* trigger = root.add_component<engine::CircleCollider2D>();
  trigger->is_trigger = true;
  trigger->radius = d.number("trigger_radius", 0.3f);
  AddBody(root, d);
  auto* follow = root.add_component<EraserFollow>();
  // These defaults repeat the ones in EraserFollow, so a change to either place should be made in
  // both.
  follow->delay = d.number("delay", 0.5f);
  follow->speed = d.number("speed", 5.0f);
  follow->offset = d.vec3("offset", {0, 0, 0});
  // Pictures rub away pixel by pixel now; the board-coloured marks would
  // cover what a release brings back.
  if (d.flag("rub_marks", false)) follow->erase = RubMarkTemplate();
}

void BuildPen(engine::GameObject& root, const nlohmann::json* data) {
  const TemplateData d(data, kPen);
  root.name = d.text("name", "Pen");
  auto* s = root.add_component<engine::SpriteRenderer>();
  s->sprite = d.text("sprite", "pen");
  s->color = d.colour("color", {1, 1, 1, 1});
  s->size = d.vec2("size", {0.8f, 0.8f});
  s->sorting_order = d.integer("sorting_order", 10);
  s->flip_x = d.flag("flip_x", false);
  s->flip_y = d.flag("flip_y", false);
  // The offset from the node to the pen's point, in world units. PenPlace subtracts it so that the
  // point, not the picture's centre, meets the finger. At the default (0, 0) the node sits on the
  // finger.
  root.add_component<PenTip>()->tip = d.vec2("tip", {0.0f, 0.0f});
}

// A bare node with no picture or collider; the eraser needs just its position to trail.
void BuildPointer(engine::GameObject& root, const nlohmann::json* data) {
  const TemplateData d(data, kPointer);
  root.name = d.text("name", "postMouse");
}

}  // namespace

// Can be called repeatedly, as each getter does: a name already registered is skipped, so a
// template registered earlier under the same name is kept.
void RegisterToolTemplates() {
  engine::Resources& res = engine::resources();
  if (!res.has_template(kLine)) res.register_template(kLine, BuildLine);
  if (!res.has_template(kRubMark)) res.register_template(kRubMark, BuildRubMark);
  if (!res.has_template(kEraser)) res.register_template(kEraser, BuildEraser);
  if (!res.has_template(kPen)) res.register_template(kPen, BuildPen);
  if (!res.has_template(kPointer)) res.register_template(kPointer, BuildPointer);
}

// Returns the shared template, not a stroke. Callers clone it and activate the clone, as
// CreateLine does.
engine::GameObject* LineTemplate() {
  RegisterToolTemplates();
  return engine::resources().load_template(kLine);
}
engine::GameObject* EraserTemplate() {
  RegisterToolTemplates();
  return engine::resources().load_template(kEraser);
}
engine::GameObject* RubMarkTemplate() {
  RegisterToolTemplates();
  return engine::resources().load_template(kRubMark);
}
engine::GameObject* PenTemplate() {
  RegisterToolTemplates();
  return engine::resources().load_template(kPen);
}
engine::GameObject* PointerTemplate() {
  RegisterToolTemplates();
  return engine::resources().load_template(kPointer);
}

}  // namespace puzzle
