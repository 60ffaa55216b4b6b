#include "puzzle/level_flow/pulse_animation.h"

#include "engine/core/tween.h"

namespace puzzle {

void PulseAnimation::Play() {
  if (playing_) return;
  playing_ = true;
  rest_ = transform().local_scale();
  Pulse();
}

void PulseAnimation::Pulse() {
  if (!playing_) return;
  engine::GameObject& g = game_object();
  engine::Ref<PulseAnimation> self(this);
  const glm::vec3 rest = rest_;
  const float half = period * 0.5f;
  engine::tween::scale(g, rest * scale, half).set_ease(engine::Ease::InOutSine).on_complete([self, rest, half] {
    PulseAnimation* me = self.get();
    if (!me) return;
    engine::tween::scale(me->game_object(), rest, half).set_ease(engine::Ease::InOutSine).on_complete([self] {
      if (PulseAnimation* again = self.get()) again->Pulse();
    });
  });
}

void PulseAnimation::Stop() {
  if (!playing_) return;
  playing_ = false;
  engine::tween::cancel(game_object());
  transform().set_local_scale(rest_);
}

void PulseAnimation::on_disable() { Stop(); }

}  // namespace puzzle
