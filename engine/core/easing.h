// The standard easing curves: f(0) = 0, f(1) = 1 (back and elastic overshoot).
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// t in [0, 1] -> eased progress.
float ease(Ease curve, float t);

}  // namespace engine
