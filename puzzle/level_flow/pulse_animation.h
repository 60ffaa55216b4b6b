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
  void on_destroy() override;

 private:
  // One pulse out and back. The tweens' callbacks hold only `this`, small
  // enough for std::function to keep in place, so looping allocates nothing;
  // Stop (on disable and destroy) cancels them.
  void Pulse();
  void Return();
  bool playing_ = false;
  glm::vec3 rest_{1.0f};
  float half_ = 0.0f;  // seconds each way, taken when a pulse starts
};

}  // namespace puzzle
