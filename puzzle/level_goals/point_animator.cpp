#include "puzzle/level_goals/point_animator.h"

#include "engine/tween.h"

namespace puzzle {

void PointAnimator::awake() {
  rest_scale_ = transform().local_scale();
  rest_known_ = true;
}

void PointAnimator::Play(const std::string& state, int layer, float normalized_time) {
  auto it = states.find(state);
  if (layer != 0 || it == states.end()) return;
  if (!rest_known_) awake();
  current_ = state;
  ++plays_;
  const State s = it->second;
  engine::GameObject& g = game_object();
  engine::tween::cancel(g);
  const float half = s.duration * 0.5f;
  const float skip = engine::clamp01(normalized_time) * s.duration;
  g.transform().set_local_scale(rest_scale_);
  const glm::vec3 rest = rest_scale_;
  engine::tween::scale(g, rest * s.peak_scale, std::max(0.0f, half - skip))
      .set_ease(engine::Ease::OutQuad)
      .on_complete([&g, rest, half] { engine::tween::scale(g, rest, half).set_ease(engine::Ease::InQuad); });
}

}  // namespace puzzle
