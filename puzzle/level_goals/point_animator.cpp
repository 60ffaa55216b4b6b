#include "puzzle/level_goals/point_animator.h"

#include "engine/render2d/render.h"
#include "engine/core/tween.h"

namespace puzzle {

void PointAnimator::awake() {
  if (auto* sprite = get_component<engine::SpriteRenderer>()) rest_size_ = sprite->size;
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
  // Only the picture grows: scaling the object would widen its trigger too.
  engine::Ref<engine::SpriteRenderer> sprite(get_component<engine::SpriteRenderer>());
  if (!sprite) return;
  const glm::vec2 rest = rest_size_;
  sprite->size = rest;
  const float half = s.duration * 0.5f;
  const float skip = engine::clamp01(normalized_time) * s.duration;
  auto set_size = [sprite, rest](float k) {
    if (engine::SpriteRenderer* r = sprite.get()) r->size = rest * k;
  };
  engine::tween::value(g, 1.0f, s.peak_scale, std::max(0.0f, half - skip), set_size)
      .set_ease(engine::Ease::OutQuad)
      .on_complete([&g, peak = s.peak_scale, half, set_size] {
        engine::tween::value(g, peak, 1.0f, half, set_size).set_ease(engine::Ease::InQuad);
      });
}

}  // namespace puzzle
