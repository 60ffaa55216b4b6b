// Builds one flat-shaded low-poly mesh as a triangle soup: every face carries
// its own normal and one palette swatch. Used by the model descriptions while a
// model is made; one builder per model, any thread.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "tools/artgen/palette.h"

namespace artgen {

struct Vertex {
  glm::vec3 position;     // metres, +y up
  glm::vec3 normal;       // the face's normal
  glm::vec2 uv;           // centre of the face's swatch
  glm::vec2 emission_uv;  // its emission twin, or Black
};

// An axis-aligned rectangle on a horizontal or wall plane.
// The sides of a rectangle on the map: north is +z, east is +x.
enum class Side { North, East, South, West };

struct Rect {
  float x0, z0, x1, z1;
  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
};

class MeshBuilder {
 public:
  // Faces are given counter-clockwise seen from their front.
  void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Swatch s);
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Swatch s);

  // Horizontal faces facing up at height y.
  void floor_rect(const Rect& r, float y, Swatch s);
  // A vertical wall from `from` to `to` (x, z), facing the right-hand side of
  // that walk on a map with +x east and +z north.
  void wall(glm::vec2 from, glm::vec2 to, float y0, float y1, Swatch s);

  // The wall on one side of a rectangle, facing out of it.
  void side_wall(const Rect& r, Side side, float y0, float y1, Swatch s);

  // A box with its four sides in one swatch and its top in another; no bottom.
  void box(glm::vec3 min, glm::vec3 max, Swatch sides, Swatch top);
  void box(glm::vec3 min, glm::vec3 max, Swatch all) { box(min, max, all, all); }

  // A vertical prism over a convex polygon given counter-clockwise on a map
  // with +x east and +z north; the top is a fan from the first corner.
  void prism(std::span<const glm::vec2> footprint, float y0, float y1, Swatch sides, Swatch top);
  // A regular n-sided prism, a cone and a frustum around a vertical axis.
  void cylinder(glm::vec3 base, float radius, float height, int sides, Swatch side, Swatch top);
  void frustum(glm::vec3 base, float r0, float r1, float height, int sides, Swatch side, Swatch top);
  void cone(glm::vec3 base, float radius, float height, int sides, Swatch s);
  // A low-poly ball (an icosahedron, stretched by `scale`); with `flat_bottom`
  // the lower half is cut off at the centre and closed by a flat face.
  void ball(glm::vec3 centre, glm::vec3 scale, Swatch s, bool flat_bottom = false);
  // A gable roof over the rectangle from height y0 rising to y0 + rise along
  // a ridge that runs along x (ridge_along_x) or z.
  void gable_roof(const Rect& r, float y0, float rise, bool ridge_along_x, Swatch roof, Swatch gable);
  // A four-sided hip roof (a pyramid when the rectangle is square).
  void hip_roof(const Rect& r, float y0, float rise, Swatch roof);

  // Everything added afterwards is moved by this transform (a yaw and offset
  // for parts placed inside a model); normals follow.
  void set_transform(const glm::mat4& m) { transform_ = m; }
  void reset_transform() { transform_ = glm::mat4(1.0f); }

  const std::vector<Vertex>& vertices() const { return vertices_; }
  size_t triangle_count() const { return vertices_.size() / 3; }

  // Appends another builder's faces, moved by `m`.
  void append(const MeshBuilder& other, const glm::mat4& m = glm::mat4(1.0f));
  // The same faces reflected through the x = 0 plane, wound so they still face out.
  MeshBuilder mirrored_x() const;

 private:
  std::vector<Vertex> vertices_;
  glm::mat4 transform_{1.0f};
};

// A yaw about +y in degrees followed by an offset: +90 turns +z toward +x.
glm::mat4 place(glm::vec3 offset, float yaw_degrees = 0.0f);

// Non-overlapping flat patches on one plane: painting a rectangle cuts it out of
// whatever lies below, so markings sit flush in the road instead of floating
// above it (no depth fighting at any distance).
class FlatPainter {
 public:
  void paint(const Rect& r, Swatch s);
  // Removes a rectangle without painting anything in its place.
  void cut(const Rect& r);
  // Paints only where something already lies (markings never leave the road).
  void paint_over(const Rect& r, Swatch s);
  void emit(MeshBuilder& mesh, float y) const;
  size_t patch_count() const { return patches_.size(); }

 private:
  struct Patch {
    Rect rect;
    Swatch swatch;
  };
  std::vector<Patch> patches_;
};

}  // namespace artgen
