// PointAnimator: the hint point's small animator. It knows named states (the
// hint point template has "PointAnimation") and plays one from its start as a
// size pulse of the point's picture; the object's scale, and with it the
// point's trigger area, never changes. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class SpriteRenderer;
}

namespace puzzle {

class PointAnimator : public engine::Behaviour<PointAnimator> {
 public:
  struct State {
    float duration = 0.25f;  // seconds for the whole pulse
    float peak_scale = 1.5f; // relative to the picture's rest size, reached half way
  };
  std::map<std::string, State, std::less<>> states;

  void awake() override;
  void on_destroy() override;
  // Plays `state` from normalised time `normalized_time` (0 = its start) on
  // `layer` (only layer 0 exists). Unknown states do nothing.
  void Play(std::string_view state, int layer = 0, float normalized_time = 0.0f);
  // The state started last, and how often states were started.
  const std::string& current_state() const { return current_; }
  int plays() const { return plays_; }

 private:
  // The picture at `k` times its rest size; the tweens' callbacks hold only
  // `this`, small enough for std::function to keep in place, so a loop
  // allocates nothing (on_destroy cancels them with the object's tweens).
  void SetSize(float k);
  void Shrink();

  glm::vec2 rest_size_{1.0f};
  bool rest_known_ = false;
  engine::Ref<engine::SpriteRenderer> sprite_;  // the picture of the pulse playing
  float peak_ = 1.0f;                           // its peak and half duration
  float half_ = 0.0f;
  std::string current_;
  int plays_ = 0;
};

}  // namespace puzzle
