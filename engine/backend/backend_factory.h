// Chooses the backend for a run: the desktop window when asked and possible,
// otherwise headless. The desktop backend lives in this folder.
#pragma once

#include <memory>
#include <string>

#include "engine/backend.h"

namespace engine {

struct BackendOptions {
  bool headless = false;
  int window_width = 540;
  int window_height = 960;
  std::string screenshot_path;  // written after the last frame when set
};

std::unique_ptr<Backend> make_backend(const BackendOptions& options);

}  // namespace engine
