#include "framework/dispatch/splash.h"

#include "engine/core/engine.h"

namespace framework {

void Splash::start() {
  // The desktop never dims a running game's window; a phone build asks its
  // platform here to keep the screen on.
  engine::time().set_target_frame_rate(60);
  if (engine::GameObject* bar = progressFill.get()) {
    glm::vec3 s = bar->transform().local_scale();
    s.x = 0;
    bar->transform().set_local_scale(s);
  }
}

float Splash::fill() const {
  engine::GameObject* bar = progressFill.get();
  return bar ? bar->transform().local_scale().x : 0.0f;
}

}  // namespace framework
