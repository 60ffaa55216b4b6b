// Scene-wide lighting of 3D drawing: ambient colour, fog and the shadow
// distance. One per engine (cleared with it); game code sets it between
// frames. Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct RenderSettings {
  glm::vec4 ambient_light{0.4f, 0.4f, 0.45f, 1.0f};
  bool fog = false;
  glm::vec4 fog_color{0.7f, 0.75f, 0.8f, 1.0f};
  // Exponential-squared fog: visibility = exp(-(density * distance)^2).
  float fog_density = 0.01f;
  // Shadows are cast within this distance of the camera (metres).
  float shadow_distance = 80.0f;
};

RenderSettings& render_settings();

}  // namespace engine
