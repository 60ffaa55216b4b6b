#include "engine/render2d/render2d_line_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Largest angle one triangle of a round join or cap spans: small enough that
// the polygon edge stays within a fraction of a pixel of the true arc for
// strokes a few dozen pixels wide.
constexpr float kArcStep = kPi / 16.0f;

glm::vec2 perp(glm::vec2 d) { return {-d.y, d.x}; }

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

struct Builder {
  LineMesh& out;
  const StrokeStyle& style;

  glm::vec4 color_at(float t) const {
    const glm::vec4 c = style.gradient ? style.gradient->evaluate(t) : glm::vec4(1);
    return c * style.tint;
  }
  float width_at(float t) const { return style.start_width + (style.end_width - style.start_width) * t; }

  uint32_t vertex(glm::vec2 p, const glm::vec4& c) {
    out.vertices.push_back({p, c});
    return static_cast<uint32_t>(out.vertices.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) {
    out.indices.push_back(a);
    out.indices.push_back(b);
    out.indices.push_back(c);
  }

  // A fan about `center` from angle a0 sweeping by `sweep` radians (either sign).
  void arc(glm::vec2 center, float radius, float a0, float sweep, int min_steps, const glm::vec4& c) {
    const int steps = std::max(min_steps, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)));
    const uint32_t mid = vertex(center, c);
    uint32_t prev = vertex(center + radius * glm::vec2(std::cos(a0), std::sin(a0)), c);
    for (int i = 1; i <= steps; ++i) {
      const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(steps);
      const uint32_t next = vertex(center + radius * glm::vec2(std::cos(a), std::sin(a)), c);
      tri(mid, prev, next);
      prev = next;
    }
  }

  // Fills the wedge on the outer side of the turn at `p` between the edges of
  // the incoming segment (direction d0) and the outgoing one (d1).
  void join(glm::vec2 p, glm::vec2 d0, glm::vec2 d1, float radius, const glm::vec4& c) {
    const float turn = cross(d0, d1);
    const float dot = std::clamp(glm::dot(d0, d1), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    if (angle < 1e-4f) return;
    // A left turn opens a gap on the right (-normal) side, and the reverse.
    const glm::vec2 n0 = turn >= 0 ? -perp(d0) : perp(d0);
    const float a0 = std::atan2(n0.y, n0.x);
    const float sweep = turn >= 0 ? angle : -angle;
    if (style.corner_vertices <= 0) {
      const glm::vec2 n1 = turn >= 0 ? -perp(d1) : perp(d1);
      tri(vertex(p, c), vertex(p + n0 * radius, c), vertex(p + n1 * radius, c));
      return;
    }
    arc(p, radius, a0, sweep, 1, c);
  }
};

}  // namespace

void build_line_mesh(std::span<const glm::vec2> input, const StrokeStyle& style, LineMesh& out) {
  // Scratch kept per thread: every frame strokes the same lines again.
  thread_local std::vector<glm::vec2> pts, dirs;
  thread_local std::vector<float> t;
  pts.clear();
  pts.reserve(input.size());
  for (const glm::vec2& p : input)
    if (pts.empty() || glm::distance(pts.back(), p) > 1e-6f) pts.push_back(p);
  bool closed = style.closed;
  if (closed && pts.size() > 2 && glm::distance(pts.front(), pts.back()) <= 1e-6f) pts.pop_back();
  if (pts.size() < 3) closed = false;
  if (pts.empty()) return;

  Builder b{out, style};
  const size_t n = pts.size();
  const size_t segments = closed ? n : n - 1;
  // Length fraction of each point (closed: the closing segment counts too).
  t.assign(n + 1, 0.0f);
  float total = 0;
  for (size_t i = 0; i < segments; ++i) {
    total += glm::distance(pts[i], pts[(i + 1) % n]);
    t[i + 1] = total;
  }
  for (float& v : t) v = total > 0 ? v / total : 0.0f;

  if (n == 1) {
    const float r = b.width_at(0) * 0.5f;
    if (style.cap_vertices > 0) {
      b.arc(pts[0], r, 0, 2 * kPi, 8, b.color_at(0));
    } else {
      const glm::vec4 c = b.color_at(0);
      const uint32_t v0 = b.vertex(pts[0] + glm::vec2(-r, -r), c), v1 = b.vertex(pts[0] + glm::vec2(r, -r), c);
      const uint32_t v2 = b.vertex(pts[0] + glm::vec2(r, r), c), v3 = b.vertex(pts[0] + glm::vec2(-r, r), c);
      b.tri(v0, v1, v2);
      b.tri(v0, v2, v3);
    }
    return;
  }

  dirs.assign(segments, glm::vec2(0));
  for (size_t i = 0; i < segments; ++i) dirs[i] = glm::normalize(pts[(i + 1) % n] - pts[i]);

  for (size_t i = 0; i < segments; ++i) {
    const glm::vec2 a = pts[i], c = pts[(i + 1) % n];
    const glm::vec2 nrm = perp(dirs[i]);
    const float ta = t[i], tb = t[i + 1];
    const float ra = b.width_at(ta) * 0.5f, rb = b.width_at(tb) * 0.5f;
    const glm::vec4 ca = b.color_at(ta), cb = b.color_at(tb);
    const uint32_t v0 = b.vertex(a + nrm * ra, ca), v1 = b.vertex(a - nrm * ra, ca);
    const uint32_t v2 = b.vertex(c - nrm * rb, cb), v3 = b.vertex(c + nrm * rb, cb);
    b.tri(v0, v1, v2);
    b.tri(v0, v2, v3);
  }

  // Joins at interior points (every point of a closed stroke).
  const size_t first_join = closed ? 0 : 1;
  const size_t last_join = closed ? n : n - 1;
  for (size_t j = first_join; j < last_join; ++j) {
    const glm::vec2 d0 = dirs[(j + segments - 1) % segments];
    const glm::vec2 d1 = dirs[j % segments];
    const float tj = t[j];
    b.join(pts[j], d0, d1, b.width_at(tj) * 0.5f, b.color_at(tj));
  }

  if (!closed && style.cap_vertices > 0) {
    const int steps = std::max(style.cap_vertices, 2);
    // Start: from +normal round the back of the line to -normal.
    const glm::vec2 n0 = perp(dirs.front());
    b.arc(pts.front(), b.width_at(0) * 0.5f, std::atan2(n0.y, n0.x), kPi, steps, b.color_at(0));
    // End: from -normal round the front to +normal.
    const glm::vec2 n1 = -perp(dirs.back());
    b.arc(pts.back(), b.width_at(1) * 0.5f, std::atan2(n1.y, n1.x), kPi, steps, b.color_at(1));
  }
}

namespace {

float signed_area(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += cross(p[j], p[i]);
  return a * 0.5f;
}

bool inside_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  // Counter-clockwise triangle; points on an edge count as inside so that a
  // reflex vertex touching the ear blocks it.
  return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

}  // namespace

void build_polygon_fill(std::span<const glm::vec2> input, const glm::vec4& color, LineMesh& out) {
  thread_local std::vector<glm::vec2> pts;
  thread_local std::vector<uint32_t> ring;
  pts.clear();
  for (const glm::vec2& p : input)
    if (pts.empty() || glm::distance(pts.back(), p) > 1e-7f) pts.push_back(p);
  if (pts.size() > 1 && glm::distance(pts.front(), pts.back()) <= 1e-7f) pts.pop_back();
  if (pts.size() < 3) return;
  const float area = signed_area(pts);
  if (std::fabs(area) < 1e-12f) return;

  const auto base = static_cast<uint32_t>(out.vertices.size());
  for (const glm::vec2& p : pts) out.vertices.push_back({p, color});
  // Work on a counter-clockwise ring of indices.
  ring.resize(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) ring[i] = static_cast<uint32_t>(area > 0 ? i : pts.size() - 1 - i);

  while (ring.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const size_t ip = (i + ring.size() - 1) % ring.size(), in = (i + 1) % ring.size();
      const glm::vec2 a = pts[ring[ip]], bb = pts[ring[i]], c = pts[ring[in]];
      if (cross(bb - a, c - bb) <= 1e-12f) continue;  // reflex or flat: not an ear
      bool blocked = false;
      for (size_t k = 0; k < ring.size() && !blocked; ++k) {
        if (k == ip || k == i || k == in) continue;
        const glm::vec2 q = pts[ring[k]];
        if (q == a || q == bb || q == c) continue;
        blocked = inside_triangle(q, a, bb, c);
      }
      if (blocked) continue;
      out.indices.insert(out.indices.end(), {base + ring[ip], base + ring[i], base + ring[in]});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      // Self-touching or otherwise broken outline: finish as a fan rather
      // than dropping the rest of the shape.
      for (size_t i = 1; i + 1 < ring.size(); ++i)
        out.indices.insert(out.indices.end(), {base + ring[0], base + ring[i], base + ring[i + 1]});
      return;
    }
  }
  if (ring.size() == 3) out.indices.insert(out.indices.end(), {base + ring[0], base + ring[1], base + ring[2]});
}

}  // namespace engine
