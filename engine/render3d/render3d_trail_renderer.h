// Trails: a ribbon behind a moving object. Every frame (late update) the
// object's position is recorded when it moved at least min_vertex_distance;
// points older than `time` seconds drop off. The ribbon is built facing the
// camera that draws it, widths and colours blended from head to tail.
// Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render2d/render.h"
#include "engine/render3d/render3d_material.h"
#include "engine/render3d/render3d_mesh.h"

namespace engine {

class TrailRenderer : public Behaviour<TrailRenderer> {
 public:
  TrailRenderer() = default;
  TrailRenderer(const TrailRenderer& other);

  float time = 1.0f;  // seconds a point lives
  float start_width = 0.2f;
  float end_width = 0.0f;
  float min_vertex_distance = 0.1f;
  Gradient color_gradient;  // 0 at the head (the object), 1 at the tail
  bool emitting = true;
  // Draws with this material ("Transparent" by default), times the gradient.
  std::shared_ptr<Material> material;
  bool cast_shadows = false;

  struct Point {
    glm::vec3 position{0};
    float time = 0;  // game time recorded
  };
  const std::deque<Point>& points() const { return points_; }
  int position_count() const { return static_cast<int>(points_.size()); }
  void clear() { points_.clear(); }

  // The ribbon seen from `eye`, in world space, with one colour per vertex
  // (the gradient times the age) in `colors`. False when there is nothing to
  // draw (fewer than two points).
  bool build_ribbon(const glm::vec3& eye, Mesh& out, std::vector<glm::vec4>& colors) const;

  void late_update() override;
  void on_enable() override;
  void on_disable() override;

 private:
  friend class RenderWorld;
  int table_index_ = -1;
  std::deque<Point> points_;
};

}  // namespace engine
