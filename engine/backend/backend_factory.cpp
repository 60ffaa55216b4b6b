/*
 * Picks the backend from the options and the environment, and falls back to headless whenever the
 * desktop one cannot be made, so callers always get a backend.
 */
#include "engine/backend/backend_factory.h"

#include <cstdlib>

#include "engine/backend/desktop_backend.h"
#include "engine/backend/headless_backend.h"
#include "engine/log.h"

namespace engine {

bool display_available() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Only the presence of a variable is tested, not its value or whether a display answers.
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
#else
  return true;
#endif
}

std::unique_ptr<Backend> make_backend(const BackendOptions& options) {
  // Headless without a screenshot needs nothing from the platform.
  if (options.headless && options.screenshot_path.empty()) return std::make_unique<HeadlessBackend>();
  // A requested screenshot skips this exit, since it still needs drawn frames.
  if (!options.headless && options.screenshot_path.empty() && !display_available()) {
    log_warning(
        "No display found: inkride runs without a window (nothing is shown, no sound) until it is stopped "
        "with Ctrl-C; --frames N stops it after N frames");
    return std::make_unique<HeadlessBackend>();
  }
  const auto mode = options.headless ? DesktopBackend::Mode::Offscreen : DesktopBackend::Mode::Window;
  std::string why;
  // On failure create returns null, and its reason in why goes into the warning below.
  if (auto desktop = DesktopBackend::create(options, mode, why)) return desktop;
  log_warning(cat(why, options.headless ? "; no screenshot can be drawn, running headless" : "; running headless"));
  return std::make_unique<HeadlessBackend>();
}

}  // namespace engine
