// Triangle meshes of stroked polylines: one quad per segment, round joins on
// the outer side of each turn and round caps, with width and colour following
// the length. Pure geometry, any thread; the renderer projects the result.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render2d/render.h"

namespace engine {

struct MeshVertex {
  glm::vec2 pos{0};
  glm::vec4 color{1};
};

struct LineMesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  void clear() {
    vertices.clear();
    indices.clear();
  }
};

struct StrokeStyle {
  float start_width = 0.1f;  // same units as the points
  float end_width = 0.1f;
  const Gradient* gradient = nullptr;  // colour along the length; null: white
  glm::vec4 tint{1.0f};                // multiplies the gradient
  int cap_vertices = 6;                // 0: flat ends
  int corner_vertices = 4;             // 0: bevelled joins
  bool closed = false;                 // last point joins the first, no caps
};

// Appends the stroke of `points` to `out`. Repeated points are skipped; a
// stroke of one distinct point is a dot as wide as the line (with round caps).
void build_line_mesh(std::span<const glm::vec2> points, const StrokeStyle& style, LineMesh& out);

// Appends the fill of a simple polygon (either winding, concave allowed) as
// triangles by ear clipping; degenerate input falls back to a fan.
void build_polygon_fill(std::span<const glm::vec2> points, const glm::vec4& color, LineMesh& out);

}  // namespace engine
