// Level assets: the JSON files under assets/GPlayLevel/ ("GPlayLevel/Level"
// followed by the number), read into LevelData and built once per run into a
// level template whose root carries a LevelManager. Main thread only.
//
// File format (units are world units at scale 1, y up, origin at the board's
// centre; colours "#rrggbb" or "#rrggbbaa"):
//   "typeLevel": "Draw" | "Delete"
//   "Description": the key of the task text (shown as framework::tr(key))
//   "first", "success": pictures, each a list of shapes:
//       {"polygon": [[x, y], ...], "fill": c, "stroke": c, "width": w}
//       {"polyline": [[x, y], ...], "stroke": c, "width": w}
//       {"circle": [x, y], "radius": r, "fill": c, "stroke": c, "width": w}
//     Draw: "first" is the unsolved picture, "success" the solved one.
//     Delete: "success" is the picture that stays, "first" what the player
//     rubs away (drawn beneath "success", so the rub marks cover it only).
//   "hint": the design points of the path in path order, [[x, y], ...]
//   "walls": {"left"|"right"|"bottom"|"top": {"size": [w, h], "position": [x, y]}}
//     (both required; a level with hint points moves its walls next to them at start)
//   "iconSuccess": [x, y], the anchor of the success icon
//   "successAnimations": names of the success animation, in order
//   "successSkeleton" (optional): resource of the solved picture's skeleton
//     (the animations are its own); without it the picture stands still
//   "distance" (optional, default 1.8): gap between the points and the walls
//   "erSize" (optional, Delete only): the "first" picture becomes pixels the
//     eraser rubs away, with a brush of this radius in picture pixels
//     (kPicturePixelsPerUnit to a world unit at scale 1); it comes back on release
//   "shape" (optional): {"ink": x, "corridor": y, "path": [[x, y], ...]}, the
//     shape rule's answer and limits: the answer's shape (at least 2 and at
//     most kMaxShapePathPoints points; default the polyline through "hint"),
//     the longest stroke as a multiple of its length (1.1 to 4, default 1.5)
//     and how far from it ink may lie (0.1 to 2 world units, default 0.3
//     plus a tenth of the answer's reach from its centre)
// At most kMaxHintPoints hint points.
// Every number must be finite and within kMaxLevelMagnitude of 0.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/render2d/render.h"
#include "puzzle/level_goals/shape_rule.h"
#include "puzzle/level_goals/type_level.h"

namespace puzzle {

// Largest magnitude of any number in a level file, in world units. The
// physics is tuned for moving shapes of 0.1 to 10 units and static ones up to
// 50 units; the board is about 5 units across and the walls 40 long.
constexpr double kMaxLevelMagnitude = 100.0;
// Resolution of a picture the player rubs away, and the largest brush.
constexpr float kPicturePixelsPerUnit = 100.0f;
constexpr int kMaxErSize = 256;
// Most hint points a level may have (the longest shipped path has 16).
constexpr int kMaxHintPoints = 64;

struct LevelWall {
  glm::vec2 size{0.3f, 40.0f};
  glm::vec2 position{0.0f};
};

struct LevelData {
  TypeLevel typeLevel = TypeLevel::Draw;
  std::string Description;
  std::vector<engine::VectorShape> first;
  std::vector<engine::VectorShape> success;
  std::vector<glm::vec2> hint;
  std::array<LevelWall, 4> walls;  // left, right, bottom, top
  glm::vec2 iconSuccess{0.0f};
  std::vector<std::string> successAnimations;
  std::string successSkeleton;
  float distance = 1.8f;
  std::optional<int> erSize;
  ShapeRule shape;
};

struct LevelParseResult {
  std::optional<LevelData> data;
  std::string field;    // the field at fault, as a path ("walls.left.size")
  std::string message;  // what is wrong with it
};

// Reads the JSON of one level. Never throws.
LevelParseResult ParseLevelData(const nlohmann::json& j);

// "GPlayLevel/Level" followed by the number.
std::string LevelAssetPath(int level);

// Reads and parses a level resource. On failure `error` holds one line that
// names the resource, its file and the field (or that it is missing or does
// not parse).
std::optional<LevelData> ReadLevelData(std::string_view resource_path, std::string& error);

// The level's template (built on first use, kept for the run), or nullptr
// after one error line when the asset is missing or bad.
engine::GameObject* LoadLevelAsset(std::string_view resource_path);

// Sorting orders of a level's pictures: a delete level's rub marks lie
// between the part to rub away and the picture that stays.
constexpr int kOrderFirst = 1;
constexpr int kOrderRubMark = 2;
constexpr int kOrderSuccess = 3;
constexpr int kOrderSuccessAnim = 4;

}  // namespace puzzle
