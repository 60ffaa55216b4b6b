// Chooses the backend for a run: the desktop window when asked and possible,
// otherwise headless. The desktop backend lives in this folder.
#pragma once

#include <memory>
#include <string>

#include "engine/backend/backend.h"

namespace engine {

struct BackendOptions {
  bool headless = false;
  int window_width = 540;
  int window_height = 960;
  std::string screenshot_path;  // written after the last frame when set
};

// Without --headless and with no display to open a window on, the run is
// headless as well (said once, with how to stop it): frames nobody sees are
// not drawn, and the loop paces them as a window's.
std::unique_ptr<Backend> make_backend(const BackendOptions& options);

// Whether a window can be put on a display: an X server that answers at
// DISPLAY, a Wayland socket named by WAYLAND_DISPLAY, or a video driver
// chosen by hand (SDL_VIDEODRIVER).
bool display_available();

}  // namespace engine
