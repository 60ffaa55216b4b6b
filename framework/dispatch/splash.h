// Splash: the start screen. When it starts, the frame rate becomes 60 and
// its progress bar is empty. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace framework {

class Splash : public engine::Behaviour<Splash> {
 public:
  // The bar's fill: its horizontal scale is the filled fraction (0..1),
  // growing from the rect's left-hand pivot.
  engine::Ref<engine::GameObject> progressFill;

  void start() override;
  float fill() const;
};

}  // namespace framework
