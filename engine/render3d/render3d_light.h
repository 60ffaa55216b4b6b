// The directional sun: colour, intensity, shadows (none or hard, filtered
// edges), shadow strength and shadow-map resolution. The brightest enabled
// directional light is the sun; it shines along its object's +z.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

enum class LightType { Directional };
enum class LightShadows { None, Hard };
enum class ShadowResolution { Low, Medium, High, VeryHigh };

// Texels per side of the shadow map at each resolution.
int shadow_map_size(ShadowResolution r);

class Light : public Behaviour<Light> {
 public:
  LightType type = LightType::Directional;
  glm::vec4 color{1.0f};
  float intensity = 1.0f;
  LightShadows shadows = LightShadows::Hard;
  // 0: shadows do not darken; 1: shadowed places get only ambient light.
  float shadow_strength = 1.0f;
  ShadowResolution shadow_resolution = ShadowResolution::Medium;

  // Unit vector the light travels along (its object's forward).
  glm::vec3 direction() const { return transform().forward(); }

  // The sun of the current frame: the enabled directional light with the
  // highest intensity, or nullptr.
  static Light* sun();

  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine
