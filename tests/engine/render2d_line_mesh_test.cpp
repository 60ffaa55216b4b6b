// The stroke and fill meshes: every point within half the width of the
// polyline is covered (no gaps at joins, caps or tight turns), nothing far
// from it is, colours follow the gradient, and fills cover concave shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/render2d/render2d_line_mesh.h"

namespace {

using engine::LineMesh;

// Takes the cross product of each edge with the vector to p. Inside, the three share a sign
// whichever way the triangle winds, so only a mix of signs rejects p. A point on an edge counts as
// inside, so a seam between two triangles is not reported as a gap.
bool in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  auto cr = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
  const float d1 = cr(b - a, p - a), d2 = cr(c - b, p - b), d3 = cr(a - c, p - c);
  const float eps = 1e-6f;
  const bool neg = d1 < -eps || d2 < -eps || d3 < -eps;
  const bool pos = d1 > eps || d2 > eps || d3 > eps;
  return !(neg && pos);
}

// Tries the triangles one by one until one holds p. Writing the bound as i + 2 keeps an empty
// index list from being read.
bool covered(const LineMesh& m, glm::vec2 p) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (in_triangle(p, m.vertices[m.indices[i]].pos, m.vertices[m.indices[i + 1]].pos,
                    m.vertices[m.indices[i + 2]].pos))
      return true;
  return false;
}

// Needs at least one point, as n - 1 wraps round on an empty open list. A closed line has one more
// segment, from the last point back to the first.
float distance_to_polyline(glm::vec2 p, const std::vector<glm::vec2>& pts, bool closed) {
  float best = 1e30f;
  const size_t n = pts.size();
  for (size_t i = 0; i < (closed ? n : n - 1); ++i) {
    const glm::vec2 a = pts[i], b = pts[(i + 1) % n];
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point on the segment, which makes the band round at its ends. A
    // repeated point has no length to divide by and is measured as a point.
    const float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::distance(p, a + ab * t));
  }
  return best;
}

struct StrokeCase {
  std::string name;
  std::vector<glm::vec2> points;
  bool closed = false;
};

// Shapes that strain the joins: the zigzag steps 0.1 in x, less than the 0.12 width it is drawn
// with, the reversal turns back on itself, and the hairpin's arms end 0.05 apart, so their bands
// overlap.
std::vector<StrokeCase> stroke_cases() {
  std::vector<StrokeCase> cases;
  cases.push_back({"straight", {{0, 0}, {1, 0}, {2, 0}}});
  StrokeCase zig{"zigzag at 0.1 spacing", {}};
  for (int i = 0; i < 40; ++i) zig.points.push_back({0.1f * i, (i % 2) ? 0.1f : 0.0f});
  cases.push_back(zig);
  cases.push_back({"reversal", {{0, 0}, {1, 0}, {0.2f, 0.0f}}});
  cases.push_back({"hairpin", {{0, 0}, {1, 0}, {0, 0.05f}}});
  StrokeCase arc{"finger arc", {}};
  for (int i = 0; i <= 60; ++i) {
    const float a = 0.1f * i;
    arc.points.push_back({std::cos(a) * (1 + 0.02f * i), std::sin(a) * (1 + 0.02f * i)});
  }
  cases.push_back(arc);
  cases.push_back({"repeated points", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}}});
  cases.push_back({"closed outline", {{-1, -1}, {1, -1}, {1, 1}, {0, 2}, {-1, 1}}, true});
  return cases;
}

// With a half width of 0.06, points out to 0.057 must be covered and points beyond 0.063 must not.
// The strip between is left untested, which gives slack to round parts made of straight edges.
TEST(LineMesh, CoversExactlyTheBandAroundTheLine) {
  const float width = 0.12f;
  std::mt19937 rng(4);
  for (const StrokeCase& c : stroke_cases()) {
    SCOPED_TRACE(c.name);
    LineMesh m;
    engine::StrokeStyle style;
    style.start_width = style.end_width = width;
    style.closed = c.closed;
    engine::build_line_mesh(c.points, style, m);
    ASSERT_FALSE(m.indices.empty());
    // Inside: along every segment and around every point, out to 0.95 of
    // the half width (joins and caps included).
    const size_t n = c.points.size();
    // An open line of n points has n - 1 segments and a closed one n: the five-point outline also
    // runs from point 4 to point 0.
    for (size_t i = 0; i + 1 < n + (c.closed ? 1 : 0); ++i) {
      const glm::vec2 a = c.points[i], b = c.points[(i + 1) % n];
      // Normalizing a zero-length segment would give NaN. The point itself is still checked by the
      // ring of samples below.
      if (a == b) continue;
      const glm::vec2 d = glm::normalize(b - a), nrm(-d.y, d.x);
      for (float t : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f})
        for (float o : {-0.95f, -0.5f, 0.0f, 0.5f, 0.95f}) {
          const glm::vec2 p = a + (b - a) * t + nrm * (o * width * 0.5f);
          EXPECT_TRUE(covered(m, p)) << "gap at segment " << i << " t=" << t << " offset=" << o;
        }
    }
    for (const glm::vec2& p : c.points)
      for (int k = 0; k < 16; ++k) {
        // 0.3927 is about pi / 8, so 16 steps go once round the point.
        const float a = 0.3927f * k;
        EXPECT_TRUE(covered(m, p + 0.95f * width * 0.5f * glm::vec2(std::cos(a), std::sin(a))))
            << "gap around a point at angle " << a;
      }
    // Outside: random points clearly farther than the half width.
    std::uniform_real_distribution<float> u(-3.0f, 4.5f);
    int checked = 0;
    for (int k = 0; k < 4000; ++k) {
      const glm::vec2 p(u(rng), u(rng));
      if (distance_to_polyline(p, c.points, c.closed) < width * 0.5f * 1.05f) continue;
      ++checked;
      EXPECT_FALSE(covered(m, p)) << "covers (" << p.x << ", " << p.y << ")";
    }
    // Without this the outside check could pass by skipping nearly every random point.
    EXPECT_GT(checked, 100);
  }
}

// The width falls linearly over the length of 2, so at x = 1 the half width is 0.125: 0.12 is
// covered and 0.14 is not. The tint multiplies the gradient, turning its alpha of 1 into 0.5.
TEST(LineMesh, WidthAndColourFollowTheLength) {
  engine::Gradient g;
  g.keys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  engine::StrokeStyle style;
  style.start_width = 0.4f;
  style.end_width = 0.1f;
  style.gradient = &g;
  style.tint = {1, 1, 1, 0.5f};
  const std::vector<glm::vec2> pts = {{0, 0}, {1, 0}, {2, 0}};
  LineMesh m;
  engine::build_line_mesh(pts, style, m);
  // Widths: 0.4 at the start, 0.25 halfway, 0.1 at the end.
  EXPECT_TRUE(covered(m, {0.0f, 0.19f}));
  EXPECT_FALSE(covered(m, {0.05f, 0.22f}));
  EXPECT_TRUE(covered(m, {1.0f, 0.12f}));
  EXPECT_FALSE(covered(m, {1.0f, 0.14f}));
  EXPECT_TRUE(covered(m, {2.0f, 0.045f}));
  EXPECT_FALSE(covered(m, {1.95f, 0.06f}));
  // Colours: red at the start, blue at the end, halfway between in the middle.
  for (const engine::MeshVertex& v : m.vertices) {
    // Cap vertices lie before x = 0 and past x = 2, and take the colour of the nearer end.
    const float t = glm::clamp(v.pos.x / 2.0f, 0.0f, 1.0f);
    EXPECT_NEAR(v.color.r, 1 - t, 0.13f) << "at x=" << v.pos.x;
    EXPECT_NEAR(v.color.b, t, 0.13f) << "at x=" << v.pos.x;
    EXPECT_FLOAT_EQ(v.color.a, 0.5f);
  }
}

// Two equal points give no direction to build a segment from, yet a dot of radius 0.1 must appear,
// even with no cap vertices asked for.
TEST(LineMesh, ATapIsADotAsWideAsTheLine) {
  const std::vector<glm::vec2> pts = {{1, 1}, {1, 1}};
  for (int caps : {6, 0}) {
    SCOPED_TRACE(caps);
    engine::StrokeStyle style;
    style.start_width = style.end_width = 0.2f;
    style.cap_vertices = caps;
    LineMesh m;
    engine::build_line_mesh(pts, style, m);
    EXPECT_TRUE(covered(m, {1, 1}));
    EXPECT_TRUE(covered(m, {1.09f, 1}));
    EXPECT_FALSE(covered(m, {1.12f, 1}));
  }
  LineMesh empty;
  engine::build_line_mesh({}, engine::StrokeStyle{}, empty);
  EXPECT_TRUE(empty.vertices.empty());
}

// Shoelace sum. Starting j at the last point includes the closing edge, and the absolute value
// makes the winding irrelevant.
float polygon_area(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return std::fabs(a) * 0.5f;
}

// Even-odd test: each edge crossed to the right of p flips the answer. The comparison of the y
// values also skips horizontal edges, so the division never meets a zero.
bool in_polygon(glm::vec2 p, const std::vector<glm::vec2>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// The checks work together: the centroid test finds a triangle laid across a notch, and the area
// sum finds gaps and overlaps. For the comb that sum is 15 - 4 = 11.
TEST(PolygonFill, CoversConcaveShapesOfEitherWinding) {
  struct Case {
    std::string name;
    std::vector<glm::vec2> pts;
  };
  std::vector<Case> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"L shape clockwise", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}},
      {"house closed by a repeat", {{-3, -2}, {3, -2}, {3, 1}, {0, 3}, {-3, 1}, {-3, -2}}},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineMesh m;
    engine::build_polygon_fill(c.pts, {0, 1, 0, 1}, m);
    std::vector<glm::vec2> ring = c.pts;
    if (ring.front() == ring.back()) ring.pop_back();
    float area = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const glm::vec2 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
                      d = m.vertices[m.indices[i + 2]].pos;
      // Signed area, positive when counter-clockwise, so the clockwise L must also come out as
      // counter-clockwise triangles.
      const float t = ((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
      EXPECT_GE(t, -1e-6f) << "triangle " << i / 3 << " is turned over";
      area += std::fabs(t);
      // A flat triangle, as collinear points may give, has its centroid on an edge, where
      // in_polygon can answer either way.
      if (std::fabs(t) > 1e-6f) {
        EXPECT_TRUE(in_polygon((a + b + d) / 3.0f, ring)) << "triangle " << i / 3 << " outside";
      }
    }
    EXPECT_NEAR(area, polygon_area(ring), 1e-4f);
  }
}

}  // namespace
