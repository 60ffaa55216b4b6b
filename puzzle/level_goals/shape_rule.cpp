/*
 * Measures a drawn stroke against the answer polyline and names the first limit it breaks.
 * ResolveShapeLimits turns a rule and the answer into absolute lengths, and JudgeShape compares
 * the stroke's length and stray ink with them. SegmentBoxDistance takes no part in the verdict and
 * measures how near a segment comes to a box. No state is kept, so answer, stroke and limits must
 * share one unit.
 */
#include "puzzle/level_goals/shape_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace puzzle {

std::string_view ToString(ShapeVerdict v) {
  switch (v) {
    case ShapeVerdict::Fits: return "fits";
    case ShapeVerdict::TooMuchInk: return "too_much_ink";
    case ShapeVerdict::OffShape: return "off_shape";
    case ShapeVerdict::TooShort: return "too_short";
  }
  return "fits";
}

float PathLength(const std::vector<glm::vec2>& path) {
  float len = 0;
  for (size_t i = 1; i < path.size(); ++i) len += glm::distance(path[i - 1], path[i]);
  return len;
}

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Projects p onto the line and clamps to the segment: a (0,0), b (4,0), p (6,3) gives 24/16 =
  // 1.5, clamped to 1, so the distance is taken from b. A zero-length segment uses t = 0, which
  // avoids dividing by zero.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::distance(p, a + ab * t);
}

float DistanceToPath(glm::vec2 p, const std::vector<glm::vec2>& path) {
  if (path.empty()) return std::numeric_limits<float>::infinity();
  if (path.size() == 1) return glm::distance(p, path[0]);
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 1; i < path.size(); ++i) best = std::min(best, DistanceToSegment(p, path[i - 1], path[i]));
  return best;
}

namespace {
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  // The ends of each segment must lie on opposite sides of the other. A zero product counts as the
  // negative side, so collinear segments do not cross.
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool Inside(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

float PointBoxDistance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
  const glm::vec2 q = glm::clamp(p, lo, hi);
  return glm::distance(p, q);
}
}  // namespace

float SegmentBoxDistance(glm::vec2 a, glm::vec2 b, glm::vec2 lo, glm::vec2 hi) {
  if (Inside(a, lo, hi) || Inside(b, lo, hi)) return 0;
  const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  // With both ends outside and no edge crossed, the nearest pair includes a segment end or a box
  // corner, so these distances are enough.
  float best = std::min(PointBoxDistance(a, lo, hi), PointBoxDistance(b, lo, hi));
  for (int i = 0; i < 4; ++i) {
    if (SegmentsCross(a, b, corners[i], corners[(i + 1) % 4])) return 0;
    best = std::min(best, DistanceToSegment(corners[i], a, b));
  }
  return best;
}

ShapeLimits ResolveShapeLimits(const ShapeRule& rule, const std::vector<glm::vec2>& answer, float scale) {
  ShapeLimits out;
  const float length = PathLength(answer);
  out.max_ink = rule.ink.value_or(kDefaultInk) * length;
  out.min_ink = kLeastInk * length;
  out.stray = kStrayShare * length;
  if (rule.corridor) {
    out.corridor = *rule.corridor * scale;
  } else {
    // A larger answer drawn a little larger or smaller strays farther from it.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (glm::vec2 p : answer) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    float reach = 0;
    for (glm::vec2 p : answer) reach = std::max(reach, glm::distance(p, (lo + hi) * 0.5f));
    // Reach runs from the centre of the bounding box to the farthest answer point. For (0,0) to
    // (4,0) at scale 1 it is 2, so the corridor is 0.3 + 0.2 = 0.5.
    out.corridor = kCorridorBase * scale + kCorridorGrowth * reach;
  }
  return out;
}

float StrayInk(const std::vector<glm::vec2>& answer, const std::vector<glm::vec2>& stroke, float corridor) {
  // Each segment is walked in short steps; a step counts as stray when its
  // middle lies beyond the corridor.
  constexpr float kStep = 0.05f;
  float stray = 0;
  for (size_t i = 1; i < stroke.size(); ++i) {
    const glm::vec2 a = stroke[i - 1], b = stroke[i];
    const float len = glm::distance(a, b);
    if (len <= 0) continue;
    // Rounding up keeps a step no longer than kStep: a length of 0.12 gives 3 steps of 0.04.
    const int n = std::max(1, static_cast<int>(std::ceil(len / kStep)));
    for (int k = 0; k < n; ++k) {
      const glm::vec2 mid = a + (b - a) * ((static_cast<float>(k) + 0.5f) / static_cast<float>(n));
      if (DistanceToPath(mid, answer) > corridor) stray += len / static_cast<float>(n);
    }
  }
  return stray;
}

ShapeVerdict JudgeShape(const std::vector<glm::vec2>& answer, const std::vector<glm::vec2>& stroke,
                        const ShapeLimits& limits) {
  if (answer.size() < 2) return ShapeVerdict::Fits;
  const float ink = PathLength(stroke);
  // The order picks the verdict when several limits are broken: a stroke both stray and short is
  // OffShape. Ink exactly at a limit still passes.
  if (ink > limits.max_ink) return ShapeVerdict::TooMuchInk;
  if (StrayInk(answer, stroke, limits.corridor) > limits.stray) return ShapeVerdict::OffShape;
  if (ink < limits.min_ink) return ShapeVerdict::TooShort;
  return ShapeVerdict::Fits;
}

}  // namespace puzzle
