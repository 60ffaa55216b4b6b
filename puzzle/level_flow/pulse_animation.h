// PulseAnimation: a button's attention pulse (the hint button's). Play starts
// a repeating scale pulse; Stop ends it and restores the rest scale.
// Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class PulseAnimation : public engine::Behaviour<PulseAnimation> {
 public:
  float scale = 1.12f;   // peak, relative to rest
  float period = 0.8f;   // seconds per pulse

  void Play();
  void Stop();
  bool playing() const { return playing_; }
  void on_disable() override;

 private:
  void Pulse();
  bool playing_ = false;
  glm::vec3 rest_{1.0f};
};

}  // namespace puzzle
