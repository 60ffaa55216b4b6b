// MatchWidth: sizes an orthographic camera so that `sceneWidth` world units
// span the screen's width. Runs when it starts. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render2d/render.h"

namespace framework {

class MatchWidth : public engine::Behaviour<MatchWidth> {
 public:
  float sceneWidth = 10.0f;  // world units
  engine::Ref<engine::Camera> camera;  // this object's camera when empty

  void start() override { Init(); }
  void Init();
};

}  // namespace framework
