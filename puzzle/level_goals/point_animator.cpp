/*
 * Plays a pulse as two chained tweens on the sprite's size, up to the peak and then back to rest,
 * both measured from the size remembered in awake.
 */
#include "puzzle/level_goals/point_animator.h"

#include "engine/render2d/render.h"
#include "engine/core/tween.h"

namespace puzzle {

void PointAnimator::awake() {
  if (auto* sprite = get_component<engine::SpriteRenderer>()) rest_size_ = sprite->size;
  rest_known_ = true;
}

void PointAnimator::on_destroy() {
  // The pulse's callbacks point at this component: they end with it.
  engine::tween::cancel(game_object());
  if (engine::SpriteRenderer* r = sprite_.get()) r->size = rest_size_;
}

void PointAnimator::Play(std::string_view state, int layer, float normalized_time) {
  auto it = states.find(state);
  if (layer != 0 || it == states.end()) return;
  // The rest size must be read before the first pulse changes it, even if Play comes before awake.
  if (!rest_known_) awake();
  current_ = state;
  ++plays_;
  const State s = it->second;
  engine::GameObject& g = game_object();
  engine::tween::cancel(g);
  // Only the picture grows: scaling the object would widen its trigger too.
  sprite_ = get_component<engine::SpriteRenderer>();
  engine::SpriteRenderer* sprite = sprite_.get();
  if (!sprite) return;
  // A cancelled pulse may have left the picture partly grown.
  sprite->size = rest_size_;
  peak_ = s.peak_scale;
  half_ = s.duration * 0.5f;
  const float skip = engine::clamp01(normalized_time) * s.duration;
  // Growth lasts half the duration less the skipped part: with 0.25 s and a normalised time of 0.4
  // it takes 0.125 - 0.1 = 0.025 s.
  engine::tween::value(g, 1.0f, peak_, std::max(0.0f, half_ - skip), [this](float k) { SetSize(k); })
      .set_ease(engine::Ease::OutQuad)
      .on_complete([this] { Shrink(); });
}

void PointAnimator::SetSize(float k) {
  if (engine::SpriteRenderer* r = sprite_.get()) r->size = rest_size_ * k;
}

void PointAnimator::Shrink() {
  engine::tween::value(game_object(), peak_, 1.0f, half_, [this](float k) { SetSize(k); })
      .set_ease(engine::Ease::InQuad);
}

}  // namespace puzzle
