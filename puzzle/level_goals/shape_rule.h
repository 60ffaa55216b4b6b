// The shape rule: what makes a stroke the answer itself and not a scribble
// that happens to pass every hint point. The answer is the shape the picture
// asks for (the level's "path", or else the polyline through the hint points
// in path order); a stroke fits when
//   - its ink is at most `ink` times the answer's length (and at least half of it),
//   - almost all of it lies within `corridor` world units of the answer
//     (at most a tenth of the answer's length may stray farther).
// Pure geometry on world points; also how a stroke's segments (not only its
// samples) touch a hint point or a wall.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace puzzle {

// What a level file may set ("shape": {"ink": x, "corridor": y, "path": [...]});
// a missing value takes the default below, a missing path the polyline
// through the hint points.
struct ShapeRule {
  std::optional<float> ink;
  std::optional<float> corridor;  // world units at the level's scale 1
  std::vector<glm::vec2> path;    // the answer, in the level's own units
};

// The limits one level's strokes are judged by, in world units.
struct ShapeLimits {
  float max_ink = 0;   // longest stroke
  float min_ink = 0;   // shortest stroke
  float corridor = 0;  // how far from the answer ink counts as on it
  float stray = 0;     // how much ink may lie beyond the corridor
};

constexpr float kDefaultInk = 1.5f;       // times the answer's length
constexpr float kLeastInk = 0.5f;         // times the answer's length
constexpr float kCorridorBase = 0.3f;     // world units...
constexpr float kCorridorGrowth = 0.1f;   // ...plus this share of the answer's reach from its centre
constexpr float kStrayShare = 0.1f;       // of the answer's length
// Limits of what a level file may ask for.
constexpr float kMinInk = 1.1f, kMaxInk = 4.0f;
constexpr float kMinCorridor = 0.1f, kMaxCorridor = 2.0f;
constexpr int kMaxShapePathPoints = 1024;

enum class ShapeVerdict { Fits, TooMuchInk, OffShape, TooShort };
std::string_view ToString(ShapeVerdict v);

float PathLength(const std::vector<glm::vec2>& path);
float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b);
// Distance from p to the polyline (a single point counts as a path).
float DistanceToPath(glm::vec2 p, const std::vector<glm::vec2>& path);
// Distance between segment ab and the axis-aligned box [lo, hi] (0 when they meet).
float SegmentBoxDistance(glm::vec2 a, glm::vec2 b, glm::vec2 lo, glm::vec2 hi);

// The default corridor for an answer at `scale` (the level's scale on screen).
ShapeLimits ResolveShapeLimits(const ShapeRule& rule, const std::vector<glm::vec2>& answer, float scale);

// Judges the pointer path of a stroke against the answer. An answer of fewer
// than two points has no shape: every stroke fits.
ShapeVerdict JudgeShape(const std::vector<glm::vec2>& answer, const std::vector<glm::vec2>& stroke,
                        const ShapeLimits& limits);

// Ink of the stroke farther than `corridor` from the answer.
float StrayInk(const std::vector<glm::vec2>& answer, const std::vector<glm::vec2>& stroke, float corridor);

}  // namespace puzzle
