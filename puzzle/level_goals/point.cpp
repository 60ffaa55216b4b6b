/*
 * Turns the first stroke collider entering a hint point into one count on its level, with isDone
 * as a latch that LevelManager clears between strokes, and repeats the point's pulse for the hint.
 */
#include "puzzle/level_goals/point.h"

#include "engine/physics2d/physics2d.h"
#include "puzzle/level_goals/level_manager.h"

namespace puzzle {

bool IsStroke(const engine::Collider2D& c) {
  const engine::GameObject& g = c.game_object();
  return g.compare_tag("line") || g.compare_tag("Eraser");
}

LevelManager* OwningLevel(const engine::GameObject& g) {
  if (LevelManager* own = g.get_component_in_parent<LevelManager>()) return own;
  return LevelManager::Current();
}

void Point::start() {
  anim = get_component<PointAnimator>();
  isDone = false;
}

void Point::on_trigger_enter_2d(engine::Collider2D& other) {
  if (isDone || !IsStroke(other)) return;
  // Set before counting, so the level's sweep at release skips this point.
  isDone = true;
  if (LevelManager* lm = OwningLevel(game_object())) lm->SuccessPoint();
}

void Point::CallAnim(float time, float timeloop) {
  invoke_repeating("PlayAnim", time, timeloop, [this] { PlayAnim(); });
}

void Point::PlayAnim() {
  // The repeating call can come due after ShowSolved has hidden the points' parent; that beat is
  // skipped.
  if (!game_object().active_in_hierarchy()) return;
  if (PointAnimator* a = anim.get()) a->Play("PointAnimation", 0, 0.0f);
}

}  // namespace puzzle
