/*
 * Lists lights in the render table while they are enabled, and picks the sun by scanning that
 * table.
 */
#include "engine/render3d/render3d_light.h"

#include "engine/render3d/render3d_world.h"

namespace engine {

int shadow_map_size(ShadowResolution r) {
  switch (r) {
    case ShadowResolution::Low: return 512;
    case ShadowResolution::Medium: return 1024;
    case ShadowResolution::High: return 2048;
    case ShadowResolution::VeryHigh: return 4096;
  }
  return 1024;
}

Light* Light::sun() {
  Light* best = nullptr;
  for (Light* l : render_world().lights()) {
    if (l->type != LightType::Directional || !l->is_active_and_enabled()) continue;
    // Strictly greater: of two lights with equal intensity, the one earlier in the table stays the
    // sun.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

void Light::on_enable() { render_world().add(*this); }
void Light::on_disable() { render_world().remove(*this); }

}  // namespace engine
