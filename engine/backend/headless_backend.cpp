/*
 * Hands the screen size from input to the collector, which refills the frame.
 */
#include "engine/backend/headless_backend.h"

#include "engine/engine.h"

namespace engine {

void HeadlessBackend::render(Engine& engine) {
  const Input& in = engine.input();
  collector_.collect(engine, {in.screen_width(), in.screen_height()}, frame3d_);
}

}  // namespace engine
