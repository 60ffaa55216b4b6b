// Canvas settings a stacked box needs beyond the engine's canvas: the
// sorting layer, the camera placement and the input blocking of a panel.
// Plain data read by the box framework; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace framework {

// Sorting layers of canvases, by name and identifier; canvases on a later
// layer draw in front of every canvas on an earlier one.
struct SortingLayers {
  static constexpr const char* DEFAULT = "Default";
  static constexpr const char* POPUP = "Popup";
  static int Id(std::string_view name) { return name == POPUP ? 1 : 0; }
};

// How a box's own canvas is placed: boxes drawn on their own canvas render
// in the main camera's screen space, planeDistance in front of it.
struct PopupCanvas {
  std::string sortingLayerName = SortingLayers::DEFAULT;
  int sortingLayerID = 0;
  bool screenSpaceCamera = false;
  float planeDistance = 100.0f;
};

// Whether a panel takes presses (blocksRaycasts) and reacts to them.
class CanvasGroup : public engine::Behaviour<CanvasGroup> {
 public:
  bool blocksRaycasts = true;
  bool interactable = true;
  float alpha = 1.0f;
};

}  // namespace framework
