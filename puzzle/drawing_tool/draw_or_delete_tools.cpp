/*
 * Turns pointer input into strokes, one frame at a time. A press in a Draw level clones the line
 * template, and holding appends points to its renderer and collider together; a press in a Delete
 * level clones an eraser that trails a follower node moved here. The release is handled after both
 * branches, so it ends whatever stroke is open even if the level type has changed meanwhile. A
 * released line is handed to FadingInk, which owns its remaining life. SetContro has to run when a
 * level is set up, because it puts the chosen pen's picture on the pen node.
 */
#include "puzzle/drawing_tool/draw_or_delete_tools.h"

#include "engine/engine.h"
#include "engine/ui.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/drawing_tool/tool_pictures.h"
#include "puzzle/drawing_tool/tool_templates.h"
#include "puzzle/level_goals/level_manager.h"

namespace puzzle {

namespace {
// Points into the catalogue's own vector, so use it at once and don't keep it: a change to the
// list may invalidate it. Null when the catalogue is empty.
const progress::BasePen* SelectedPen() {
  const int i = SelectedPenIndex();
  return i < 0 ? nullptr : &progress::GameManager::Instance().ListBasePen[static_cast<size_t>(i)];
}

// The pen node's place for the tip to sit at `finger`.
glm::vec3 PenPlace(engine::GameObject& pen, glm::vec2 finger) {
  // The node is shifted back by the tip's offset. With the finger at (3, 2) and a tip of (0.5,
  // -0.5), the node goes to (2.5, 2.5) and the tip lands on the finger. Without a PenTip the node
  // itself sits at the finger.
  const PenTip* tip = pen.get_component<PenTip>();
  return {finger - (tip ? tip->tip : glm::vec2(0.0f)), 0.0f};
}
}  // namespace

glm::vec2 PointerWorld() { return ScreenToWorld(engine::input().pointer_position()); }

glm::vec2 ScreenToWorld(glm::vec2 s) {
  engine::Camera* cam = engine::Camera::main();
  // Without a main camera the pixels come back unconverted, so a caller can't tell this case from
  // a real world position.
  if (!cam) return s;
  const glm::vec3 w = cam->screen_to_world_point({s.x, s.y, 0.0f});
  return {w.x, w.y};
}

bool PressBeganOnInterface() { return engine::Engine::current().ui().pressed() != nullptr; }

void FadingInk::update() {
  LevelManager* level = LevelManager::Current();
  auto* lr = get_component<engine::LineRenderer>();
  // With no current level the ink goes on fading; a win or a missing renderer ends it at once.
  if (!lr || (level && level->isWin)) {
    engine::destroy(&game_object());
    return;
  }
  // Taken once, before the first change to the gradient. The loop below overwrites the key alphas,
  // so reading them again each frame would multiply one fade by the next.
  if (alphas_.empty())
    for (const engine::GradientKey& k : lr->color_gradient.keys) alphas_.push_back(k.color.a);
  age_ += engine::time().delta_time();
  // Held a moment as it was drawn, then faded out.
  const float hold = seconds * 0.4f;
  // With seconds at 0.6 the ink is held for 0.24 s and fades over the other 0.36 s: at age 0.42
  // this gives 1 - 0.18 / 0.36 = 0.5, so a key drawn at alpha 0.8 shows 0.4.
  const float left = age_ <= hold ? 1.0f : 1.0f - (age_ - hold) / (seconds - hold);
  if (left <= 0) {
    engine::destroy(&game_object());
    return;
  }
  for (size_t i = 0; i < lr->color_gradient.keys.size() && i < alphas_.size(); ++i)
    lr->color_gradient.keys[i].color.a = alphas_[i] * left;
}

void DrawOrDeleteTools::SetContro() {
  LevelManager* level = LevelManager::Current();
  if (!level) return;
  if (level->typeLevel == TypeLevel::Draw) {
    // An empty catalogue gives index -1, and the pen node then keeps the picture it has.
    if (engine::GameObject* pen = Pen.get())
      if (auto* sprite = pen->get_component<engine::SpriteRenderer>())
        if (const int i = SelectedPenIndex(); i >= 0) sprite->sprite = PenPicture(i);
  } else if (level->typeLevel == TypeLevel::Delete) {
    // Drops the points of an earlier line, so no old stroke is left to extend.
    fingerPositions = {};
  }
}

void DrawOrDeleteTools::update() {
  engine::Engine& e = engine::Engine::current();
  const engine::Input& in = e.input();
  selBtn = e.ui().current_selected();
  GamePlayManager* gpm = GamePlayManager::Existing();
  if (gpm && gpm->showTut) return;
  LevelManager* level = LevelManager::Current();
  const bool del = level && level->typeLevel == TypeLevel::Delete;
  const bool draw = level && level->typeLevel == TypeLevel::Draw;

  // Decided on the frame of the press and remembered, so sliding off a button while holding
  // doesn't start a stroke. The release frame returns here too, before the stroke clean-up below.
  if (in.pointer_down()) pressOnInterface_ = PressBeganOnInterface();
  if (pressOnInterface_) {
    // The press is a button's: nothing is drawn until it is released.
    if (in.pointer_up()) pressOnInterface_ = false;
    return;
  }

  if (del) {
    if (in.pointer_down()) {
      mousePos = in.pointer_position();
      const glm::vec2 p = PointerWorld();
      objPos = p;
      if (engine::GameObject* tmpl = eraserFollow.get()) {
        engine::GameObject* eraser = engine::instantiate(*tmpl, {p, 0.0f}, glm::quat(1, 0, 0, 0));
        eraser->set_active(true);
        // It rubs in the look of the eraser the player chose.
        if (auto* sprite = eraser->get_component<engine::SpriteRenderer>())
          if (const int i = SelectedEraserIndex(); i >= 0) sprite->sprite = EraserPicture(i);
        temp = eraser->get_component<EraserFollow>();
        // The eraser follows the pointer node rather than the pointer itself; that node is moved
        // in the held branch below.
        if (EraserFollow* t = temp.get()) t->target = postMouse.get();
      }
    }
    if (in.pointer_held()) {
      mousePos = in.pointer_position();
      const glm::vec2 p = PointerWorld();
      objPos = p;
      if (engine::GameObject* follower = postMouse.get()) follower->transform().set_position({p, 0.0f});
    }
  } else if (draw) {
    if (in.pointer_down()) CreateLine();
    engine::GameObject* sel = selBtn.get();
    // A selected element on the UI layer stops the line from growing and the pen from moving,
    // though the stroke stays open until the release.
    if (in.pointer_held() && (!sel || sel->layer != engine::kUILayer)) {
      const glm::vec2 p = PointerWorld();
      // Distance is measured from the last kept point, not from the last frame, so slow movement
      // adds up: steps of 0.04 add a point on the third frame, at 0.12. A fast jump adds one long
      // segment, with no points in between.
      if (!fingerPositions.empty() && glm::distance(p, fingerPositions.back()) > kPointSpacing) UpdateLine(p);
      if (engine::GameObject* pen = Pen.get()) pen->transform().set_position(PenPlace(*pen, p));
    }
  }

  if (in.pointer_up()) {
    // Whatever the level on screen: a stroke begun before another level was
    // set up (the press that took Next) ends with this release too.
    if (EraserFollow* t = temp.get()) engine::destroy(&t->game_object());
    temp.reset();
    // The line must be handed over before currentLine is cleared, since that reference is how the
    // release finds it.
    if (engine::GameObject* line = currentLine.get()) LeaveInk(*line);
    currentLine.reset();
    if (engine::GameObject* pen = Pen.get()) pen->set_active(false);
  }
}

void DrawOrDeleteTools::LeaveInk(engine::GameObject& line) {
  // Not a stroke any more: nothing can touch it, and the next press starts afresh.
  line.tag = "Untagged";
  line.name = "FadingInk";
  // Only the physics parts are switched off. The object stays alive so that its renderer can show
  // the fade, and FadingInk destroys it at the end.
  if (auto* ec = line.get_component<engine::EdgeCollider2D>()) ec->set_enabled(false);
  if (auto* rb = line.get_component<engine::Rigidbody2D>()) rb->set_enabled(false);
  line.add_component<FadingInk>();
}

void DrawOrDeleteTools::CreateLine() {
  engine::GameObject* tmpl = lineTemplate.get();
  if (!tmpl) return;
  engine::GameObject* line = engine::instantiate(*tmpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  line->set_active(true);
  currentLine = line;
  lineRenderer = line->get_component<engine::LineRenderer>();
  edgeCollider = line->get_component<engine::EdgeCollider2D>();
  if (engine::LineRenderer* lr = lineRenderer.get())
    if (const progress::BasePen* pen = SelectedPen()) lr->color_gradient = pen->color;
  const glm::vec2 p = PointerWorld();
  fingerPositions.clear();
  // The start is stored twice because a line and an edge need two points. A tap therefore already
  // has a renderer and collider shape, of zero length.
  fingerPositions.push_back(p);
  fingerPositions.push_back(p);
  if (engine::LineRenderer* lr = lineRenderer.get()) {
    if (lr->position_count() < 2) lr->set_position_count(2);
    lr->set_position(0, {fingerPositions[0], 0.0f});
    lr->set_position(1, {fingerPositions[1], 0.0f});
  }
  // From here the renderer and fingerPositions hold matching points; UpdateLine relies on this
  // when it appends one to each.
  if (engine::EdgeCollider2D* ec = edgeCollider.get()) ec->set_points(fingerPositions);
  if (engine::GameObject* pen = Pen.get()) {
    pen->set_active(true);
    pen->transform().set_position(PenPlace(*pen, p));
  }
}

void DrawOrDeleteTools::UpdateLine(glm::vec2 newFingerPos) {
  fingerPositions.push_back(newFingerPos);
  if (engine::LineRenderer* lr = lineRenderer.get()) {
    lr->set_position_count(lr->position_count() + 1);
    lr->set_position(lr->position_count() - 1, {newFingerPos, 0.0f});
  }
  // The collider is given the whole list again, while the renderer above needs just the new point.
  if (engine::EdgeCollider2D* ec = edgeCollider.get()) ec->set_points(fingerPositions);
}

}  // namespace puzzle
