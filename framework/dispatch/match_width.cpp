/*
 * Fits an orthographic camera to a fixed world width by deriving its half height from the screen's
 * proportions, then logs the result.
 */
#include "framework/dispatch/match_width.h"

#include <iomanip>
#include <sstream>

#include "engine/core/engine.h"

namespace framework {

void MatchWidth::Init() {
  engine::Camera* cam = camera.get();
  if (!cam) cam = get_component<engine::Camera>();
  const engine::Input& input = engine::Engine::current().input();
  const float width = static_cast<float>(input.screen_width());
  const float height = static_cast<float>(input.screen_height());
  if (width <= 0) return;
  // With sceneWidth 10 on a 1080 by 1920 screen, 10 / 1080 * 0.5 * 1920 gives about 8.89.
  const float desiredHalfHeight = sceneWidth / width * 0.5f * height;
  if (cam) cam->orthographic_size = desiredHalfHeight;
  std::ostringstream line;
  line << "desiredHalfHeight " << std::setprecision(7) << desiredHalfHeight;
  engine::log_info(line.str());
}

}  // namespace framework
