#include "engine/backend/backend_factory.h"

#include "engine/backend/desktop_backend.h"
#include "engine/backend/headless_backend.h"
#include "engine/log.h"

namespace engine {

std::unique_ptr<Backend> make_backend(const BackendOptions& options) {
  // Headless without a screenshot needs nothing from the platform.
  if (options.headless && options.screenshot_path.empty()) return std::make_unique<HeadlessBackend>();
  const auto mode = options.headless ? DesktopBackend::Mode::Offscreen : DesktopBackend::Mode::Window;
  std::string why;
  if (auto desktop = DesktopBackend::create(options, mode, why)) return desktop;
  log_warning(cat(why, options.headless ? "; no screenshot can be drawn, running headless" : "; running headless"));
  return std::make_unique<HeadlessBackend>();
}

}  // namespace engine
