/*
 * Runs both frame collectors at the input's screen size and keeps their results, with text sizes
 * estimated by arithmetic.
 */
#include "engine/backend/headless_backend.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

void HeadlessBackend::render(Engine& engine) {
  const Input& in = engine.input();
  collector_.collect(engine, {in.screen_width(), in.screen_height()}, frame3d_);
  collector2d_.collect(engine, textures_, {in.screen_width(), in.screen_height()}, frame2d_);
}

TextureRef HeadlessBackend::StandInTextures::text(const std::string& text, int pixel_size, bool, int wrap_width,
                                                  TextAlign) {
  // Ten bytes at size 20 give width 100; wrapped at 40 that is 3 lines, so the box is 40 by 72.
  const int width = static_cast<int>(text.size()) * pixel_size / 2;
  const int lines = wrap_width > 0 ? 1 + width / wrap_width : 1;
  return {1, wrap_width > 0 ? std::min(width, wrap_width) : width, lines * (pixel_size + pixel_size / 5)};
}

TextureRef HeadlessBackend::StandInTextures::image(const std::string&) { return {2, 64, 64}; }

}  // namespace engine
