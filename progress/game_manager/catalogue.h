// The pen and eraser catalogues: authored data assets (assets/catalogue/),
// held by the game manager. An item's index is its identity everywhere.
// Loading reads the engine's resources; main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render.h"

namespace progress {

struct BasePen {
  int idPen = 0;                 // authored number; the game uses the index
  int price = 100;               // authored; the shop charges a fixed price
  engine::Gradient color;        // colours of every line drawn with this pen
  bool unlock = false;           // authored; ownership lives in the user record
  std::string sprPen = "pen";    // the pen's picture (shop icon and level)
};

struct BaseEraser {
  int idEraser = 0;
  int price = 100;
  bool unlock = false;
  std::string sprEraser = "eraser";
};

// From the JSON of an asset: {"pens": [...]} / {"erasers": [...]}. A bad
// field keeps its default and is logged with its entry's index, so the
// indices of the other items never move. `source` names the asset in the log.
std::vector<BasePen> ParsePenCatalogue(const nlohmann::json& data, std::string_view source);
std::vector<BaseEraser> ParseEraserCatalogue(const nlohmann::json& data, std::string_view source);

// "catalogue/pens" and "catalogue/erasers" from the engine's resources; empty
// (with an error line) when the asset is missing.
std::vector<BasePen> LoadPenCatalogue();
std::vector<BaseEraser> LoadEraserCatalogue();

}  // namespace progress
