/*
 * Rasterises vector shapes into a straight-alpha texture and reports the area it covers in shape
 * units. A first pass turns the shapes into outlines and joins their bounds, which fix the size of
 * the pixel buffer. A second pass takes the shapes in list order and turns each pixel centre's
 * distance to the outline into coverage, blending the fill and then the stroke. Later shapes
 * therefore lie over earlier ones.
 */
#include "puzzle/texture_painting/picture_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace puzzle {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float l2 = glm::dot(ab, ab);
  // Clamping makes a point beyond either end measure to that end; a zero-length segment counts as
  // the point `a`, which avoids dividing by zero.
  const float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, a + t * ab);
}

// Non-zero winding: the vector renderer fills either orientation.
bool Inside(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  int winding = 0;
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    const glm::vec2 a = poly[i], b = poly[(i + 1) % n];
    const float side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    // An upward edge with the point on its left adds one, a downward edge with it on the right
    // takes one away. Including one end of the height range and excluding the other keeps a vertex
    // level with the point from being counted twice.
    if (a.y <= p.y) {
      if (b.y > p.y && side > 0) ++winding;
    } else if (b.y <= p.y && side < 0) {
      --winding;
    }
  }
  return winding != 0;
}

std::vector<glm::vec2> Outline(const engine::VectorShape& s) {
  if (s.kind != engine::VectorShape::Circle) return s.points;
  const glm::vec2 c = s.points.empty() ? glm::vec2(0) : s.points[0];
  std::vector<glm::vec2> out;
  // Points lie 5 degrees apart, so the chords stray from the true circle by about 0.1% of the
  // radius.
  const int n = 72;
  for (int i = 0; i < n; ++i) {
    const float a = kTwoPi * static_cast<float>(i) / n;
    out.push_back(c + s.radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

// Straight-alpha "over".
void Over(glm::vec4& dst, const glm::vec4& src, float coverage) {
  const float a = src.a * coverage;
  // Leaving here also keeps out_a above zero for the division below. Over an empty pixel, a source
  // alpha of 0.5 gives out_a 0.5 and the source colour unchanged.
  if (a <= 0) return;
  const float out_a = a + dst.a * (1 - a);
  const glm::vec3 rgb = (glm::vec3(src) * a + glm::vec3(dst) * dst.a * (1 - a)) / out_a;
  dst = glm::vec4(rgb, out_a);
}

}  // namespace

RasterPicture RasterisePicture(const std::vector<engine::VectorShape>& shapes, float pixels_per_unit) {
  RasterPicture out;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  std::vector<std::vector<glm::vec2>> outlines;
  for (const engine::VectorShape& s : shapes) {
    outlines.push_back(Outline(s));
    const float pad = s.stroke.a > 0 ? s.stroke_width * 0.5f : 0.0f;
    for (const glm::vec2& p : outlines.back()) {
      lo = glm::min(lo, p - pad);
      hi = glm::max(hi, p + pad);
    }
  }
  // With no points, lo stays above hi and the test fails; bounds without width or height fail too.
  // The result is then returned before a texture is set.
  if (!(lo.x < hi.x && lo.y < hi.y) || pixels_per_unit <= 0) return out;
  // A pixel of margin keeps the anti-aliased edge inside the texture.
  const float margin = 1.0f / pixels_per_unit;
  lo -= margin;
  hi += margin;
  const int W = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) * pixels_per_unit)));
  const int H = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) * pixels_per_unit)));
  // Rounding up to whole pixels widens the area, so hi follows: at 10 pixels per unit, a width of
  // 1.24 becomes 13 pixels and hi.x moves to lo.x + 1.3.
  hi = lo + glm::vec2(W, H) / pixels_per_unit;
  std::vector<glm::vec4> pixels(static_cast<size_t>(W) * H, glm::vec4(0));
  const float unit = 1.0f / pixels_per_unit;

  for (size_t k = 0; k < shapes.size(); ++k) {
    const engine::VectorShape& s = shapes[k];
    const std::vector<glm::vec2>& poly = outlines[k];
    if (poly.empty()) continue;
    const bool fill = s.kind != engine::VectorShape::Polyline && s.fill.a > 0 && poly.size() >= 3;
    const bool stroke = s.stroke.a > 0 && s.stroke_width > 0;
    const bool closed = s.kind != engine::VectorShape::Polyline;
    const float half = s.stroke_width * 0.5f;
    glm::vec2 slo(std::numeric_limits<float>::max()), shi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : poly) {
      slo = glm::min(slo, p - half - unit);
      shi = glm::max(shi, p + half + unit);
    }
    // Only pixels within half the stroke plus one pixel of the shape's bounds are visited; beyond
    // that, coverage is zero.
    const int x0 = std::clamp(static_cast<int>(std::floor((slo.x - lo.x) * pixels_per_unit)), 0, W);
    const int x1 = std::clamp(static_cast<int>(std::ceil((shi.x - lo.x) * pixels_per_unit)), 0, W);
    const int y0 = std::clamp(static_cast<int>(std::floor((slo.y - lo.y) * pixels_per_unit)), 0, H);
    const int y1 = std::clamp(static_cast<int>(std::ceil((shi.y - lo.y) * pixels_per_unit)), 0, H);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Coverage from the distance to the outline at the pixel's centre,
        // over a one-pixel ramp (what the renderer's edge smoothing does).
        const glm::vec2 p = lo + (glm::vec2(x, y) + 0.5f) * unit;
        float dist = std::numeric_limits<float>::max();
        const size_t n = poly.size();
        if (n == 1) dist = glm::distance(p, poly[0]);
        for (size_t i = 0; i + 1 < n; ++i) dist = std::min(dist, SegmentDistance(p, poly[i], poly[i + 1]));
        // Closed shapes do not repeat their first point, so the closing edge is measured
        // separately; a polyline stays open.
        if (closed && n > 2) dist = std::min(dist, SegmentDistance(p, poly[n - 1], poly[0]));
        glm::vec4& dst = pixels[static_cast<size_t>(y) * W + x];
        if (fill) {
          const float signed_dist = Inside(poly, p) ? -dist : dist;
          // Coverage is 0.5 on the outline, 0.75 a quarter pixel inside, and 0 from half a pixel
          // outside.
          Over(dst, s.fill, std::clamp(0.5f - signed_dist * pixels_per_unit, 0.0f, 1.0f));
        }
        // The stroke is centred on the outline and covers the fill's inner edge. At 10 pixels per
        // unit and width 0.4, a distance of 0.2 gives 0.5 and 0.15 gives 1.
        if (stroke) Over(dst, s.stroke, std::clamp(0.5f + (half - dist) * pixels_per_unit, 0.0f, 1.0f));
      }
    }
  }
  out.texture = engine::Texture2D::create(W, H, true);
  out.texture->set_pixels(pixels);
  out.area = {lo, hi};
  return out;
}

}  // namespace puzzle
