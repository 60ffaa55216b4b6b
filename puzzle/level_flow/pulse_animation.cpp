/*
 * Loops a scale tween out and back, each half starting the other from its completion callback,
 * until Stop cancels them and puts the rest scale back.
 */
#include "puzzle/level_flow/pulse_animation.h"

#include "engine/core/tween.h"

namespace puzzle {

void PulseAnimation::Play() {
  if (playing_) return;
  playing_ = true;
  // Read just when idle, as the guard above ensures; taken mid-pulse, an enlarged scale would
  // become the rest.
  rest_ = transform().local_scale();
  Pulse();
}

void PulseAnimation::Pulse() {
  if (!playing_) return;
  half_ = period * 0.5f;
  engine::tween::scale(game_object(), rest_ * scale, half_)
      .set_ease(engine::Ease::InOutSine)
      .on_complete([this] { Return(); });
}

void PulseAnimation::Return() {
  engine::tween::scale(game_object(), rest_, half_)
      .set_ease(engine::Ease::InOutSine)
      .on_complete([this] { Pulse(); });
}

void PulseAnimation::Stop() {
  if (!playing_) return;
  playing_ = false;
  engine::tween::cancel(game_object());
  transform().set_local_scale(rest_);
}

void PulseAnimation::on_disable() { Stop(); }
void PulseAnimation::on_destroy() { Stop(); }

}  // namespace puzzle
