/*
 * Runs one level from layout to win. At start the design points become live hint points, fenced in
 * by the four walls. During a stroke update records the pointer path, and on release it sweeps
 * that path for touches and then judges the result. Points are counted both by their own triggers
 * while the stroke is drawn and by the sweep, with Point::isDone shared between the two so that a
 * point counts once. A win leads to the solved picture and a delayed report to the level flow; a
 * failure leads to feedback and a cleared stroke.
 */
#include "puzzle/level_goals/level_manager.h"

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/trace.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "engine/physics2d.h"
#include "puzzle/drawing_tool/draw_or_delete_tools.h"
#include "puzzle/drawing_tool/tool_templates.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/hint_point_template.h"
#include "puzzle/level_goals/point.h"
#include "puzzle/level_goals/stroke_feedback.h"
#include "puzzle/skeleton_anim/smart_anim.h"

namespace puzzle {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->set_active(on);
}

// The picture component of a level picture (on the object or its children).
engine::VectorPicture* PictureOf(const engine::Ref<engine::GameObject>& g) {
  engine::GameObject* o = g.get();
  return o ? o->get_component_in_children<engine::VectorPicture>(true) : nullptr;
}
}  // namespace

void LevelManager::awake() { Register(this); }

void LevelManager::start() {
  engine::GameObject* hint_node = hint.get();
  // Without design points listHint stays empty, totalpoint becomes 0 and the walls keep the
  // positions they already have.
  if (hint_node && hint_node->transform().child_count() > 0) {
    GamePlayManager* gpm = GamePlayManager::Existing();
    engine::GameObject* hint_template = gpm ? gpm->hintObject.get() : nullptr;
    if (!hint_template) hint_template = HintPointTemplate();
    engine::GameObject* parent = hintInstan.get();
    const int n = hint_node->transform().child_count();
    for (int i = 0; i < n; ++i) {
      engine::Transform* child = hint_node->transform().child(i);
      if (!child) continue;
      const glm::vec3 p = child->position();
      engine::GameObject* copy = engine::instantiate(*hint_template, p, glm::quat(1, 0, 0, 0), parent);
      copy->transform().set_position(p);  // the parent's scale must not move it
      // The point takes part in the stroke from the start but stays unseen until ShowHint enables
      // its sprite.
      if (auto* sprite = copy->get_component<engine::SpriteRenderer>()) sprite->set_enabled(false);
      listHint.push_back(copy);
      child->game_object().set_active(false);
      // The first point seeds all four bounds. Starting from the fields' default 0 would stretch
      // the fence to the origin for a level whose points all lie to one side of it.
      if (listHint.size() == 1) {
        posX_left = posX_right = p.x;
        posY_bottom = posY_top = p.y;
      } else {
        posX_right = std::max(posX_right, p.x);
        posX_left = std::min(posX_left, p.x);
        posY_top = std::max(posY_top, p.y);
        posY_bottom = std::min(posY_bottom, p.y);
      }
    }
    if (listWall.size() >= 4) {
      // Same order as listWall: left, right, bottom, top. With points from x = -1 to x = 2 and a
      // distance of 1.8, the left wall goes to x = -2.8 and the right wall to x = 3.8.
      const glm::vec3 where[4] = {{posX_left - distance, 0, 0},
                                  {posX_right + distance, 0, 0},
                                  {0, posY_bottom - distance, 0},
                                  {0, posY_top + distance, 0}};
      for (int i = 0; i < 4; ++i)
        if (engine::GameObject* w = listWall[static_cast<size_t>(i)].get()) w->transform().set_position(where[i]);
    } else {
      engine::log_error(engine::cat("Level ", game_object().name, " has ", listWall.size(),
                                    " walls; four are needed to fence its points in"));
    }
  }
  // A Delete level shows both pictures at once, since rubbing away the first uncovers nothing but
  // what stays; a Draw level keeps the solved one hidden.
  if (typeLevel == TypeLevel::Delete) {
    SetActive(success, true);
    SetActive(first, true);
  } else {
    SetActive(success, false);
    SetActive(first, true);
  }
  SetActive(anim, false);
  SetActive(iconSuccess, false);
  if (!get_component<StrokeFeedback>()) game_object().add_component<StrokeFeedback>();
  for (auto& w : listWall)
    if (engine::GameObject* g = w.get()) WallSprite(*g);
  presentcount = 0;
  totalpoint = static_cast<int>(listHint.size());
  // ShowSolved sets isWin, so later strokes cannot win again. Returning here also leaves out the
  // tutorial check.
  if (startSolved) {
    ShowSolved();
    return;
  }
  if (GamePlayManager* gpm = GamePlayManager::Existing()) gpm->CheckShowTutorial();
}

bool LevelManager::ShapeRuleOn() { return engine::settings().get_bool("puzzle.shape_rule", true); }

// Uses the level file's own path when it has at least two points, otherwise the hint points. Only
// the former needs converting: with the level at (1, 0) and scale 2, the path point (0.5, 1)
// becomes (2, 2), while the hint points already have world positions.
std::vector<glm::vec2> LevelManager::Answer() const {
  std::vector<glm::vec2> answer;
  if (shapeRule.path.size() >= 2) {
    // In the level's own units, like the pictures.
    const glm::vec2 at(transform().position());
    const glm::vec2 scale(transform().lossy_scale());
    for (glm::vec2 p : shapeRule.path) answer.push_back(at + p * scale);
    return answer;
  }
  for (const auto& h : listHint)
    if (const engine::GameObject* g = h.get()) answer.push_back(glm::vec2(g->transform().position()));
  return answer;
}

ShapeLimits LevelManager::Limits() const {
  // The absolute value keeps a mirrored level, with a negative x scale, from passing on a negative
  // factor.
  return ResolveShapeLimits(shapeRule, Answer(), std::abs(transform().lossy_scale().x));
}

void LevelManager::update() {
  const engine::Input& in = engine::input();
  // The press frame stores one position and the later frames append theirs. A press and release
  // within one frame therefore still reaches the judging below, with a path of a single point.
  if (in.pointer_down()) {
    // A press that begins on a button belongs to the button, not to the board.
    strokeBegunHere_ = !PressBeganOnInterface();
    strokePath_.clear();
    if (strokeBegunHere_) {
      strokePath_.push_back(PointerWorld());
      if (StrokeFeedback* f = get_component<StrokeFeedback>()) f->Stop();  // the player is trying again
    }
  } else if (strokeBegunHere_ && (in.pointer_held() || in.pointer_up())) {
    // Every position of the frame: a quick stroke's corners lie between frames.
    for (glm::vec2 s : in.pointer_path()) {
      const glm::vec2 p = ScreenToWorld(s);
      // Positions closer than 1e-4 to the last one are dropped, so a resting finger does not fill
      // the path with segments of almost no length.
      if (strokePath_.empty() || glm::distance(p, strokePath_.back()) > 1e-4f) strokePath_.push_back(p);
    }
  }
  if (!in.pointer_up()) return;
  // A press that began before this level was set up (the tap that took Next)
  // is not this level's stroke: whatever it passed on the way does not count.
  if (strokeBegunHere_) {
    // The sweep has to come first: it can still raise presentcount and set collisionWall, which
    // Judge reads.
    TouchAlongPath();
    Judge();
  } else {
    // Triggers may have counted points for this foreign stroke, so the counters are cleared
    // without judging or feedback.
    ResetStroke();
  }
  strokeBegunHere_ = false;
}

// Repeats the touch tests geometrically over the whole recorded path, adding only what was not yet
// counted. After a win it does nothing.
void LevelManager::TouchAlongPath() {
  if (strokePath_.empty() || isWin) return;
  // How far the stroke reaches beyond the finger: the line's edge, or the eraser's circle.
  float reach = 0;
  if (typeLevel == TypeLevel::Delete) {
    if (engine::GameObject* t = EraserTemplate())
      if (auto* c = t->get_component<engine::CircleCollider2D>()) reach = c->radius;
  } else if (engine::GameObject* t = LineTemplate()) {
    if (auto* e = t->get_component<engine::EdgeCollider2D>()) reach = e->edge_radius;
  }
  std::vector<glm::vec2> path = strokePath_;
  // A tap has one position; doubling it gives the segment loop below one zero-length segment to
  // test.
  if (path.size() == 1) path.push_back(path.front());
  for (auto& h : listHint) {
    engine::GameObject* g = h.get();
    Point* p = g ? g->get_component<Point>() : nullptr;
    if (!p || p->isDone) continue;
    const auto* c = g->get_component<engine::CircleCollider2D>();
    const glm::vec3 s = g->transform().lossy_scale();
    // The larger axis scale is applied to the circle's radius. A radius of 0.2 at scale 1.5 with a
    // reach of 0.1 counts as passed up to 0.4 units from the path.
    const float radius = (c ? c->radius : 0.0f) * std::max(std::abs(s.x), std::abs(s.y));
    if (DistanceToPath(glm::vec2(g->transform().position()), path) <= radius + reach) {
      p->isDone = true;
      SuccessPoint();
    }
  }
  for (auto& w : listWall) {
    engine::GameObject* g = w.get();
    const auto* box = g ? g->get_component<engine::BoxCollider2D>() : nullptr;
    if (!box) continue;
    const glm::vec2 centre(g->transform().position());
    const glm::vec3 s = g->transform().lossy_scale();
    // Half extents in world units: a 0.3 by 40 box at scale 1 gives 0.15 and 20 on either side of
    // the centre.
    const glm::vec2 half = box->size * glm::abs(glm::vec2(s)) * 0.5f;
    for (size_t i = 1; i < path.size(); ++i)
      if (SegmentBoxDistance(path[i - 1], path[i], centre - half, centre + half) <= reach) {
        CollisionWall(*g);
        break;
      }
  }
}

// Decides the stroke from the counters, the wall flag and the shape verdict. All of them must
// agree for a win: every point passed, no wall touched and a fitting shape. Once the level is won,
// or with the shape rule off, the verdict is simply Fits.
void LevelManager::Judge() {
  const int passed = presentcount;
  const bool wall = collisionWall;
  const bool was_won = isWin;
  const ShapeVerdict verdict =
      !was_won && ShapeRuleOn() ? JudgeShape(Answer(), strokePath_, Limits()) : ShapeVerdict::Fits;
  lastVerdict_ = verdict;
  const bool wins = presentcount >= totalpoint && !collisionWall && !isWin && verdict == ShapeVerdict::Fits;
  if (!was_won && game::Trace::Active()) {
    GamePlayManager* gpm = GamePlayManager::Existing();
    nlohmann::json missed = nlohmann::json::array();
    // Collects zero-based indices into listHint, so the event names missed points by their place
    // in path order.
    for (size_t i = 0; i < listHint.size(); ++i)
      if (engine::GameObject* g = listHint[i].get())
        if (Point* p = g->get_component<Point>(); p && !p->isDone) missed.push_back(i);
    game::Trace::Event("stroke_judged", {{"level", gpm ? gpm->currentLevel : 0},
                                         {"asset", gpm ? gpm->currentAsset() : std::string()},
                                         {"passed", passed},
                                         {"total", totalpoint},
                                         {"wall", wall},
                                         {"missed", missed},
                                         {"shape", std::string(ToString(verdict))},
                                         {"ink", PathLength(strokePath_)},
                                         {"result", wins ? "win" : "fail"}});
  }
  if (wins) {
    isWin = true;
    ShowSuccess();
    return;
  }
  // Must run before ResetStroke, which clears the isDone flags and the touched walls that the
  // feedback is built from.
  if (!was_won) ShowWhyFailed(passed, verdict);
  ResetStroke();
}

// Missed points are listed only if at least one was passed. With 2 of 5 passed the other three are
// flashed; with 0 of 5 the list stays empty and only walls or the verdict can be shown.
void LevelManager::ShowWhyFailed(int passed, ShapeVerdict verdict) {
  StrokeFeedback* feedback = get_component<StrokeFeedback>();
  if (!feedback) return;
  std::vector<engine::Ref<engine::GameObject>> missed;
  if (passed > 0)
    for (auto& h : listHint)
      if (engine::GameObject* g = h.get())
        if (Point* p = g->get_component<Point>(); p && !p->isDone) missed.push_back(h);
  // A stroke short of the answer that missed points or hit a wall is told so
  // by them; too much ink or ink off the shape is told whatever else happened.
  if (verdict == ShapeVerdict::TooShort && (passed < totalpoint || !touchedWalls_.empty())) verdict = ShapeVerdict::Fits;
  feedback->Flash(std::move(missed), touchedWalls_, verdict, typeLevel);
}

// These fields belong together. If isDone stayed set while presentcount went back to 0, that point
// could not be counted again and the next stroke could not reach totalpoint.
void LevelManager::ResetStroke() {
  strokePath_.clear();
  presentcount = 0;
  collisionWall = false;
  touchedWalls_.clear();
  for (auto& h : listHint)
    if (engine::GameObject* g = h.get())
      if (Point* p = g->get_component<Point>()) p->isDone = false;
}

// Does no check of its own: callers test and set the point's isDone first, or one point would
// count twice.
void LevelManager::SuccessPoint() { ++presentcount; }

void LevelManager::CollisionWall() { collisionWall = true; }

// The same wall can be reported more than once in a stroke. The flag is simply set again, and the
// list keeps one entry per wall.
void LevelManager::CollisionWall(engine::GameObject& wall) {
  CollisionWall();
  for (auto& w : touchedWalls_)
    if (w.get() == &wall) return;
  touchedWalls_.push_back(&wall);
}

void LevelManager::ShowSuccess() {
  progress::GameManager::Instance().PlaySoundAchieved();
  if (progress::UserDataManager::Instance().GetService().VibrationEnabled) engine::app().vibrate();
  ShowSolved();
  Win();
}

// Shared by a fresh win and by a level that comes back solved, so it must not play the win sound
// or call Win; ShowSuccess adds those.
void LevelManager::ShowSolved() {
  isWin = true;
  SetActive(hintInstan, false);
  if (typeLevel == TypeLevel::Delete) {
    // The pictures stop reacting to the rub marks; the animation shows the result.
    SetActive(success, false);
    SetActive(first, false);
  } else {
    SetActive(success, false);
    SetActive(first, false);
    if (engine::VectorPicture* s = PictureOf(success)) s->set_enabled(true);
    if (engine::VectorPicture* f = PictureOf(first)) f->set_enabled(false);
  }
  SetActive(anim, true);
  if (engine::GameObject* a = anim.get())
    if (SmartAnim* smart = a->get_component<SmartAnim>()) smart->CheckAndSetUp();
}

void LevelManager::Win() {
  // The lambda captures nothing on purpose to keep: a coroutine does not copy its closure, and
  // this temporary is gone before the wait ends. The manager is looked up only after the wait, so
  // if there is none by then nothing is reported.
  start_routine([]() -> engine::Routine {
    co_await engine::wait_seconds(0.2f);
    if (GamePlayManager* gpm = GamePlayManager::Existing()) gpm->WinLevel(1.0f);
  }());
}

void LevelManager::ShowHint() {
  // A flash in progress would put the points back as they were before the hint.
  if (StrokeFeedback* f = get_component<StrokeFeedback>()) f->Stop();
  const int n = static_cast<int>(listHint.size());
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = listHint[static_cast<size_t>(i)].get();
    if (!g) continue;
    if (auto* sprite = g->get_component<engine::SpriteRenderer>()) sprite->set_enabled(true);
    // Delays grow by 0.25 s along the path and the period is n times that, so the pulses run
    // through the points in turn. With four points they start at 0, 0.25, 0.5 and 0.75 s and each
    // repeats every second.
    if (Point* p = g->get_component<Point>()) p->CallAnim(static_cast<float>(i) * 0.25f, static_cast<float>(n) * 0.25f);
  }
}

}  // namespace puzzle
