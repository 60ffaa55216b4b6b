/*
 * Records the target's positions with their times and replays them late, so the eraser lags behind
 * the pointer. New samples join the back of the queue and due ones leave from the front, which
 * keeps them in time order. Marks are separate objects, tracked in eraseList so they can be
 * removed with the eraser.
 */
#include "puzzle/drawing_tool/eraser_follow.h"

#include <limits>

#include "engine/core/engine.h"

namespace puzzle {

void EraserFollow::awake() { m_tranform = &game_object(); }

void EraserFollow::late_update() {
  engine::Engine& e = engine::Engine::current();
  const double now = e.time().time();
  if (engine::GameObject* t = target.get()) pointsInSpace.push_back({t->transform().position(), now});
  engine::Transform& self = transform();
  // At 0.02 s a frame and speed 5 the eraser covers 0.1 of the remaining way per sample. The clamp
  // stops a long frame from overshooting.
  const float step = engine::clamp(e.time().delta_time() * speed, 0.0f, 1.0f);
  const double due = now - delay + std::numeric_limits<float>::denorm_min();
  // After a slow frame several samples may be due; each pulls the eraser in turn.
  while (!pointsInSpace.empty() && pointsInSpace.front().Time <= due) {
    const PointInSpace p = pointsInSpace.front();
    pointsInSpace.pop_front();
    self.set_position(engine::lerp(self.position(), p.Position + offset, step));
  }
  if (engine::GameObject* mark = erase.get()) {
    engine::GameObject* copy = engine::instantiate(*mark, self.position(), glm::quat(1, 0, 0, 0));
    copy->set_active(true);
    eraseList.push_back(copy);
  }
}

void EraserFollow::on_destroy() {
  for (auto& m : eraseList)
    if (engine::GameObject* g = m.get()) engine::destroy(g);
  eraseList.clear();
}

}  // namespace puzzle
