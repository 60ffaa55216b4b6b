/*
 * Walks the hand round the level's listHint by chaining tweens: each finished leg calls Move
 * again, and on_disable or on_destroy cancels the one under way. The level is looked up afresh for
 * each leg, so a changed hint list takes effect at the next one.
 */
#include "puzzle/tutorial/move_tutorial.h"

#include "engine/core/tween.h"
#include "puzzle/level_goals/level_manager.h"

namespace puzzle {

namespace {
engine::GameObject* HintPoint(int i) {
  LevelManager* lm = LevelManager::Current();
  if (!lm || i < 0 || i >= static_cast<int>(lm->listHint.size())) return nullptr;
  return lm->listHint[static_cast<size_t>(i)].get();
}
int HintCount() {
  LevelManager* lm = LevelManager::Current();
  return lm ? static_cast<int>(lm->listHint.size()) : 0;
}
}  // namespace

void MoveTutorial::on_enable() {
  index = 0;
  if (engine::GameObject* p = HintPoint(0)) transform().set_position(p->transform().position());
  if (engine::GameObject* a = anim.get()) a->set_active(false);
  Move();
}

void MoveTutorial::on_disable() {
  // The level flow only hides the hand; the legs stop with it.
  engine::tween::cancel(game_object());
}

void MoveTutorial::on_destroy() { engine::tween::cancel(game_object()); }

void MoveTutorial::Move() {
  const int n = HintCount();
  if (n == 0) return;
  ++index;
  // With three points the legs lead to 1, 2, 0, 1 and so on, as on_enable places the hand at 0.
  if (index >= n) index = 0;
  engine::GameObject* p = HintPoint(index);
  if (!p) return;
  engine::tween::move(game_object(), p->transform().position(), 1.0f).on_complete([this] {
    if (game_object().active_in_hierarchy()) Move();
  });
}

}  // namespace puzzle
