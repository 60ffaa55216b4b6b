/*
 * Records an object's path and turns it into a strip facing the eye. late_update drops expired
 * points from the front of the deque, then adds or refreshes the newest at the back. build_ribbon
 * reads from the back, writing two vertices per point.
 */
#include "engine/render3d/render3d_trail_renderer.h"

#include "engine/core/engine.h"
#include "engine/render3d/render3d_world.h"

namespace engine {

// The recorded points and table index are not copied, so the copy starts with no trail and
// unlisted.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Behaviour<TrailRenderer>(o),
      time(o.time),
      start_width(o.start_width),
      end_width(o.end_width),
      min_vertex_distance(o.min_vertex_distance),
      color_gradient(o.color_gradient),
      emitting(o.emitting),
      material(o.material),
      cast_shadows(o.cast_shadows) {}

void TrailRenderer::on_enable() {
  if (!material) material = std::make_shared<Material>(std::string(kShaderTransparent));
  render_world().add(*this);
}

void TrailRenderer::on_disable() { render_world().remove(*this); }

void TrailRenderer::late_update() {
  const float now = static_cast<float>(engine::time().time());
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  // Expiry has already run, so a trail that stops emitting still shrinks away.
  if (!emitting) return;
  const glm::vec3 p = transform().position();
  if (points_.empty() || glm::length(p - points_.back().position) >= min_vertex_distance) points_.push_back({p, now});
  else points_.back().time = now;  // the head follows the object and stays young
}

bool TrailRenderer::build_ribbon(const glm::vec3& eye, Mesh& out, std::vector<glm::vec4>& colors) const {
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.indices.clear();
  colors.clear();
  const size_t n = points_.size();
  if (n < 2) return false;
  // Head first: the newest point is at the back of the deque.
  for (size_t i = 0; i < n; ++i) {
    const size_t at = n - 1 - i;
    const glm::vec3 p = points_[at].position;
    const glm::vec3 next = points_[at > 0 ? at - 1 : at].position;
    const glm::vec3 prev = points_[at + 1 < n ? at + 1 : at].position;
    glm::vec3 along = prev - next;
    if (glm::length(along) < 1e-6f) along = glm::vec3(0, 0, 1);
    // Perpendicular to path and view direction; near zero when looking straight along the path,
    // hence the fixed x axis below.
    glm::vec3 side = glm::cross(glm::normalize(along), eye - p);
    const float len = glm::length(side);
    side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
    // Blends by point count, not age or distance; n >= 2 keeps the divisor above zero. With widths
    // 0.2 and 0 and three points, the middle one gets t = 0.5 and half-width 0.05.
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const float w = (start_width + (end_width - start_width) * t) * 0.5f;
    const glm::vec3 normal = glm::normalize(eye - p + glm::vec3(0, 1e-6f, 0));
    out.positions.push_back(p - side * w);
    out.positions.push_back(p + side * w);
    out.normals.push_back(normal);
    out.normals.push_back(normal);
    out.uvs.emplace_back(t, 0);
    out.uvs.emplace_back(t, 1);
    const glm::vec4 c = color_gradient.evaluate(t);
    colors.push_back(c);
    colors.push_back(c);
    if (i > 0) {
      const uint32_t b = static_cast<uint32_t>(2 * (i - 1));
      // For i = 2, b is 2 and the triangles are 2,4,3 and 3,4,5.
      for (uint32_t k : {0u, 2u, 1u, 1u, 2u, 3u}) out.indices.push_back(b + k);
    }
  }
  out.mark_changed();
  return true;
}

}  // namespace engine
