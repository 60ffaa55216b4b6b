/*
 * Builds flat-shaded shapes as a plain list of triangles, three vertices each, with colours given
 * as palette coordinates. The shape methods break down into triangle(), which applies the current
 * transform, works out the normal and drops slivers; append() and mirrored_x() instead copy
 * finished vertices. Corner order decides which way a face looks: its normal points to the side
 * from which the corners run counter-clockwise. FlatPainter lays out coloured rectangles on a
 * plane, keeps them from overlapping by cutting older ones, and hands them to a mesh in emit().
 */
#include "tools/artgen/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

namespace artgen {

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Swatch s) {
  a = glm::vec3(transform_ * glm::vec4(a, 1.0f));
  b = glm::vec3(transform_ * glm::vec4(b, 1.0f));
  c = glm::vec3(transform_ * glm::vec4(c, 1.0f));
  // The normal is taken after the transform, so it also fits a stretched shape. A mirroring
  // transform would turn faces inside out, because the corner order stays the same. The length of
  // the cross product is twice the area, and the test below also prevents a division by zero.
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-7f) return;  // a sliver has no face to show
  const glm::vec3 normal = n / len;
  const glm::vec2 uv = swatch_uv(s);
  const glm::vec2 euv = emission_uv(s);
  for (const glm::vec3& p : {a, b, c}) vertices_.push_back({p, normal, uv, euv});
}

// Splits along a-c, so the corners must be given in order around a flat, convex outline. If c and
// d coincide, the second half has no area and is dropped, leaving one triangle; frustum() and
// hip_roof() make use of this.
void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Swatch s) {
  triangle(a, b, c, s);
  triangle(a, c, d, s);
}

void MeshBuilder::floor_rect(const Rect& r, float y, Swatch s) {
  // An empty or reversed rectangle draws nothing. The corner order below makes the face look up.
  if (r.width() <= 0 || r.depth() <= 0) return;
  quad({r.x0, y, r.z0}, {r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}, s);
}

void MeshBuilder::wall(glm::vec2 from, glm::vec2 to, float y0, float y1, Swatch s) {
  if (y1 <= y0) return;
  // Seen from the right of from->to, from lies on the left.
  quad({to.x, y0, to.y}, {from.x, y0, from.y}, {from.x, y1, from.y}, {to.x, y1, to.y}, s);
}

// Each case walks its edge counter-clockwise around the rectangle, so that wall() faces outward.
// South runs from x0 to x1 and faces -z; swapping the ends would turn the wall inward.
void MeshBuilder::side_wall(const Rect& r, Side side, float y0, float y1, Swatch s) {
  switch (side) {
    case Side::North:
      wall({r.x1, r.z1}, {r.x0, r.z1}, y0, y1, s);
      break;
    case Side::East:
      wall({r.x1, r.z0}, {r.x1, r.z1}, y0, y1, s);
      break;
    case Side::South:
      wall({r.x0, r.z0}, {r.x1, r.z0}, y0, y1, s);
      break;
    case Side::West:
      wall({r.x0, r.z1}, {r.x0, r.z0}, y0, y1, s);
      break;
  }
}

// lo must be the smaller corner: with only x or only z swapped the outline runs clockwise and the
// walls face inward. As with any prism, there is no underside.
void MeshBuilder::box(glm::vec3 lo, glm::vec3 hi, Swatch sides, Swatch top) {
  const std::array<glm::vec2, 4> footprint = {glm::vec2{lo.x, lo.z}, glm::vec2{hi.x, lo.z}, glm::vec2{hi.x, hi.z},
                                              glm::vec2{lo.x, hi.z}};
  prism(footprint, lo.y, hi.y, sides, top);
}

void MeshBuilder::prism(std::span<const glm::vec2> footprint, float y0, float y1, Swatch sides, Swatch top) {
  // Walking a counter-clockwise outline (on a map with +x east and +z north)
  // the outside is on the right, which is where wall() faces.
  const size_t n = footprint.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 a = footprint[i];
    const glm::vec2 b = footprint[(i + 1) % n];
    wall(a, b, y0, y1, sides);
  }
  // A fan from corner 0, n - 2 triangles for n corners. It needs every corner to be visible from
  // corner 0, as in a convex outline. The next corner comes before the current one so that the top
  // faces up.
  for (size_t i = 1; i + 1 < n; ++i) {
    const glm::vec2 a = footprint[0];
    const glm::vec2 b = footprint[i];
    const glm::vec2 c = footprint[i + 1];
    triangle({a.x, y1, a.y}, {c.x, y1, c.y}, {b.x, y1, b.y}, top);
  }
}

namespace {

// The first point lies on the +x side: four sides of radius r give (r, 0), (0, r), (-r, 0), (0,
// -r) around the centre.
std::vector<glm::vec2> ring(glm::vec2 centre, float radius, int sides) {
  std::vector<glm::vec2> points;
  for (int i = 0; i < sides; ++i) {
    // Counter-clockwise on the map, as prism() expects.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    points.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  return points;
}

}  // namespace

void MeshBuilder::cylinder(glm::vec3 base, float radius, float height, int sides, Swatch side, Swatch top) {
  frustum(base, radius, radius, height, sides, side, top);
}

// Open at the bottom. Eight sides give 16 triangles around and 6 on top. With r1 = 0 the upper
// ring shrinks to one point, half of each side quad is dropped, and 8 triangles remain, without a
// top.
void MeshBuilder::frustum(glm::vec3 base, float r0, float r1, float height, int sides, Swatch side, Swatch top) {
  const auto lower = ring({base.x, base.z}, r0, sides);
  const auto upper = ring({base.x, base.z}, r1, sides);
  const float y0 = base.y;
  const float y1 = base.y + height;
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    quad({lower[j].x, y0, lower[j].y}, {lower[i].x, y0, lower[i].y}, {upper[i].x, y1, upper[i].y},
         {upper[j].x, y1, upper[j].y}, side);
  }
  if (r1 > 0) {
    for (int i = 1; i + 1 < sides; ++i) {
      triangle({upper[0].x, y1, upper[0].y}, {upper[i + 1].x, y1, upper[i + 1].y}, {upper[i].x, y1, upper[i].y}, top);
    }
  }
}

void MeshBuilder::cone(glm::vec3 base, float radius, float height, int sides, Swatch s) {
  const auto lower = ring({base.x, base.z}, radius, sides);
  const glm::vec3 apex = base + glm::vec3(0, height, 0);
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    triangle({lower[j].x, base.y, lower[j].y}, {lower[i].x, base.y, lower[i].y}, apex, s);
  }
  // The underside shows from below (a low camera under a canopy).
  for (int i = 1; i + 1 < sides; ++i) {
    // Runs in the opposite order to the top of prism(), so it faces down. A cone with six sides
    // has 6 + 4 triangles.
    triangle({lower[0].x, base.y, lower[0].y}, {lower[i].x, base.y, lower[i].y},
             {lower[i + 1].x, base.y, lower[i + 1].y}, s);
  }
}

void MeshBuilder::ball(glm::vec3 centre, glm::vec3 scale, Swatch s, bool flat_bottom) {
  // The golden ratio makes these twelve points the corners of a regular icosahedron. They are
  // brought to length 1 before scaling, so scale holds the radii along x, y and z.
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::array<glm::vec3, 12> v = {glm::vec3{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                 {0, -1, -t},         {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (auto& p : v) p = glm::normalize(p);
  if (flat_bottom) {
    // Squash the lower vertices onto the centre plane: the faces wholly below
    // collapse to slivers (dropped) and one flat disc closes the bottom.
    for (auto& p : v) p.y = std::max(p.y, 0.0f);
  }
  for (const auto& f : kFaces) {
    const glm::vec3 a = centre + v[f[0]] * scale;
    const glm::vec3 b = centre + v[f[1]] * scale;
    const glm::vec3 c = centre + v[f[2]] * scale;
    // Faces lying in the centre plane can still have area, so triangle() would keep them and they
    // would coincide with the disc below. At usual sizes this skips 8 of the 20 faces; the disc
    // adds 8 again.
    if (flat_bottom && a.y <= centre.y + 1e-4f && b.y <= centre.y + 1e-4f && c.y <= centre.y + 1e-4f) continue;
    triangle(a, b, c, s);
  }
  if (flat_bottom) {
    const auto rim = ring({centre.x, centre.z}, 1.0f, 10);
    for (int i = 1; i + 1 < 10; ++i) {
      // The rim is a unit circle, so its offset from the centre is stretched here by the x and z
      // radii to follow an oval ball. The fan faces down.
      auto at = [&](int k) {
        const glm::vec2 d = rim[k] - glm::vec2(centre.x, centre.z);
        return glm::vec3(centre.x + d.x * scale.x, centre.y, centre.z + d.y * scale.z);
      };
      triangle(at(0), at(i), at(i + 1), s);
    }
  }
}

// The ridge lies midway across the rectangle: for z from 0 to 6, y0 = 3 and rise = 2 it runs at z
// = 3, y = 5. The underside stays open.
void MeshBuilder::gable_roof(const Rect& r, float y0, float rise, bool ridge_along_x, Swatch roof, Swatch gable) {
  const float y1 = y0 + rise;
  if (ridge_along_x) {
    const float zm = (r.z0 + r.z1) / 2;
    quad({r.x0, y0, r.z1}, {r.x1, y0, r.z1}, {r.x1, y1, zm}, {r.x0, y1, zm}, roof);  // +z slope
    quad({r.x1, y0, r.z0}, {r.x0, y0, r.z0}, {r.x0, y1, zm}, {r.x1, y1, zm}, roof);  // -z slope
    triangle({r.x1, y0, r.z1}, {r.x1, y0, r.z0}, {r.x1, y1, zm}, gable);
    triangle({r.x0, y0, r.z0}, {r.x0, y0, r.z1}, {r.x0, y1, zm}, gable);
  } else {
    const float xm = (r.x0 + r.x1) / 2;
    quad({r.x1, y0, r.z1}, {r.x1, y0, r.z0}, {xm, y1, r.z0}, {xm, y1, r.z1}, roof);  // +x slope
    quad({r.x0, y0, r.z0}, {r.x0, y0, r.z1}, {xm, y1, r.z1}, {xm, y1, r.z0}, roof);  // -x slope
    triangle({r.x0, y0, r.z1}, {r.x1, y0, r.z1}, {xm, y1, r.z1}, gable);
    triangle({r.x1, y0, r.z0}, {r.x0, y0, r.z0}, {xm, y1, r.z0}, gable);
  }
}

void MeshBuilder::hip_roof(const Rect& r, float y0, float rise, Swatch roof) {
  const float y1 = y0 + rise;
  // On a 10 x 6 rectangle the inset is 3 and leaves a ridge 4 long along x. The ridge never runs
  // along z: when the depth is equal to or greater than the width, a and b meet in the middle and
  // the roof becomes a pyramid.
  const float inset = std::min(r.width(), r.depth()) / 2;
  const glm::vec3 a{r.x0 + inset, y1, (r.z0 + r.z1) / 2};
  const glm::vec3 b{r.x1 - inset, y1, (r.z0 + r.z1) / 2};
  const glm::vec3 p00{r.x0, y0, r.z0}, p10{r.x1, y0, r.z0}, p11{r.x1, y0, r.z1}, p01{r.x0, y0, r.z1};
  quad(p01, p11, b, a, roof);   // +z
  quad(p10, p00, a, b, roof);   // -z
  triangle(p11, p10, b, roof);  // +x
  triangle(p00, p01, a, roof);  // -x
}

// Only m is applied, not this builder's own transform. The normals are turned by the upper 3x3
// part, which is right for rotation, shift and even scaling but not for uneven scaling; for
// mirroring use mirrored_x(). The other mesh must not be this one, since push_back may move the
// list being read.
void MeshBuilder::append(const MeshBuilder& other, const glm::mat4& m) {
  const glm::mat3 turn(m);
  for (Vertex v : other.vertices_) {
    v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
    v.normal = glm::normalize(turn * v.normal);
    vertices_.push_back(v);
  }
}

MeshBuilder MeshBuilder::mirrored_x() const {
  MeshBuilder out;
  for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
    // Negating x reverses the corner order, so the second and third corners are swapped to keep
    // the faces outward.
    for (size_t k : {i, i + 2, i + 1}) {
      Vertex v = vertices_[k];
      v.position.x = -v.position.x;
      v.normal.x = -v.normal.x;
      out.vertices_.push_back(v);
    }
  }
  return out;
}

glm::mat4 place(glm::vec3 offset, float yaw_degrees) {
  // The turn applies first, about the model's own origin, then the shift. With offset (10, 0, 0)
  // and 90 degrees the point (1, 0, 0) lands at (10, 0, -1).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), offset);
  return glm::rotate(m, glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
}

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1; }

// a minus b as up to four rectangles.
void subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
  const Rect c{std::max(a.x0, b.x0), std::max(a.z0, b.z0), std::min(a.x1, b.x1), std::min(a.z1, b.z1)};
  // The two x strips take the full depth of a, the two z strips only the width of the shared part,
  // so no pieces overlap. A 10 x 10 square minus a 2 x 2 hole at its centre gives 40 + 40 + 8 + 8
  // = 96. Both rectangles must overlap, or c would be reversed.
  if (a.x0 < c.x0) out.push_back({a.x0, a.z0, c.x0, a.z1});
  if (c.x1 < a.x1) out.push_back({c.x1, a.z0, a.x1, a.z1});
  if (a.z0 < c.z0) out.push_back({c.x0, a.z0, c.x1, c.z0});
  if (c.z1 < a.z1) out.push_back({c.x0, c.z1, c.x1, a.z1});
}

}  // namespace

void FlatPainter::cut(const Rect& r) {
  std::vector<Patch> next;
  std::vector<Rect> pieces;
  for (const Patch& p : patches_) {
    if (!overlaps(p.rect, r)) {
      next.push_back(p);
      continue;
    }
    pieces.clear();
    subtract(p.rect, r, pieces);
    // A patch wholly covered by r yields no pieces and disappears.
    for (const Rect& piece : pieces) next.push_back({piece, p.swatch});
  }
  patches_ = std::move(next);
}

void FlatPainter::paint(const Rect& r, Swatch s) {
  // Needed before the cut: a zero-width rectangle inside a patch still passes overlaps() and would
  // split it for nothing.
  if (r.width() <= 0 || r.depth() <= 0) return;
  // Cutting first keeps all patches apart, so emit() never puts two faces in the same place, where
  // they would flicker.
  cut(r);
  patches_.push_back({r, s});
}

void FlatPainter::paint_over(const Rect& r, Swatch s) {
  // Recolours only what is already painted; bare ground under r stays bare. The shared areas are
  // collected first because paint() replaces patches_, which must not happen while it is being
  // walked.
  std::vector<Rect> under;
  for (const Patch& p : patches_) {
    if (!overlaps(p.rect, r)) continue;
    under.push_back(
        {std::max(p.rect.x0, r.x0), std::max(p.rect.z0, r.z0), std::min(p.rect.x1, r.x1), std::min(p.rect.z1, r.z1)});
  }
  for (const Rect& u : under) paint(u, s);
}

void FlatPainter::emit(MeshBuilder& mesh, float y) const {
  for (const Patch& p : patches_) mesh.floor_rect(p.rect, y, p.swatch);
}

}  // namespace artgen
