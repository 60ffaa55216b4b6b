/*
 * Works out which catalogue entry the player's saved choice refers to and which picture name shows
 * it. The selected indices come from the user record and are checked against the current
 * catalogue, since a saved index may not fit it. Reading a selection can therefore load the
 * record.
 */
#include "puzzle/drawing_tool/tool_pictures.h"

#include "engine/texture2d.h"
#include "progress/game_manager/game_manager.h"
#include "progress/pens_erasers/shop_pictures.h"
#include "progress/user_data/user_data_manager.h"

namespace puzzle {

namespace {
// The plain name every pen of the catalogue carries: "draw me in my colours".
constexpr const char* kDrawnPen = "pen";

int Clamped(int i, size_t count) {
  if (count == 0) return -1;
  // An index out of range goes to the first entry, not the nearest one: with 5 entries both 7 and
  // -2 give 0, while 4 stays 4.
  return i < 0 || i >= static_cast<int>(count) ? 0 : i;
}
}  // namespace

int SelectedPenIndex() {
  return Clamped(progress::UserDataManager::Instance().GetService().PenSelected, progress::GameManager::Instance().ListBasePen.size());
}

int SelectedEraserIndex() {
  return Clamped(progress::UserDataManager::Instance().GetService().EraserSelected, progress::GameManager::Instance().ListBaseEraser.size());
}

std::string PenPicture(int index) {
  progress::GameManager& gm = progress::GameManager::Instance();
  if (index < 0 || index >= static_cast<int>(gm.ListBasePen.size())) return "";
  const progress::BasePen& pen = gm.ListBasePen[static_cast<size_t>(index)];
  // An entry with its own picture name wins; the plain name or an empty one leads to the icon made
  // from the gradient.
  if (pen.sprPen != kDrawnPen && !pen.sprPen.empty()) return pen.sprPen;
  return progress::PenIconSprite(index, pen.color);
}

std::string EraserPicture(int index) {
  progress::GameManager& gm = progress::GameManager::Instance();
  if (index < 0 || index >= static_cast<int>(gm.ListBaseEraser.size())) return "";
  // A recipe is drawn once; the catalogue then names the drawing.
  if (!engine::Texture2D::is_texture_name(gm.ListBaseEraser[static_cast<size_t>(index)].sprEraser))
    progress::ResolveEraserPictures(gm.ListBaseEraser);
  return gm.ListBaseEraser[static_cast<size_t>(index)].sprEraser;
}

}  // namespace puzzle
