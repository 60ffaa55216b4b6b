// GemBoxAnimator: the reward box's animations. "open" pops the chest up,
// shakes it, throws the lid open with a burst of light (the cells appear) and
// then tells the box it is open; "end" turns the light slowly; "ClaimGift"
// bounces the chest, fades the light and hides the box. Runs on real time, as
// the box itself does. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/object.h"
#include "progress/gems_rewards/box_animator.h"

namespace progress { class OpenBox; }

namespace game {

class GemBoxAnimator : public engine::Behaviour<GemBoxAnimator, progress::BoxAnimator> {
 public:
  static constexpr float kExplodeAt = 0.8f;   // seconds after "open": lid off, cells out
  static constexpr float kOpenSeconds = 1.3f;  // "open" in all
  static constexpr float kClaimSeconds = 0.9f;

  engine::Ref<progress::OpenBox> box;
  engine::Ref<engine::GameObject> chest;  // its image swaps from closed to open
  engine::Ref<engine::GameObject> burst;
  std::string closedSprite, openSprite;

  void Play(std::string_view state) override;

 private:
  void Open();
  void Idle();
  void Claim();
};

}  // namespace game
