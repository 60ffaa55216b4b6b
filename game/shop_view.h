// The pen and eraser shops as the player sees them: a popup with a scrolling
// grid of items (frame, icon, chosen mark, price) and the gem balance. Built
// with the game-play scene; main thread only.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace puzzle {
class GamePlayManager;
}

namespace game {

// Scrolls the item grid under `content` inside `viewport` with a vertical
// drag, coming to rest on whole rows. Items reaching past the viewport are
// hidden (the interface draws no clipped rects), and a drag never ends in a tap.
class ShopScroll : public engine::Behaviour<ShopScroll> {
 public:
  engine::Ref<engine::GameObject> viewport;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> thumb;  // the scroll bar's handle, shown when the grid overflows
  float row_pitch = 350.0f;               // item height plus the gap
  float row_height = 320.0f;

  // How far the grid is scrolled up, in reference pixels (0: first row on top).
  float offset() const { return offset_; }
  float max_offset() const;
  void update() override;
  void on_enable() override;

 private:
  void Apply();
  void SetTappable(bool on);
  bool pressing_ = false, dragging_ = false, restore_taps_ = false;
  glm::vec2 press_at_{0.0f};
  float press_offset_ = 0.0f;
  float offset_ = 0.0f;
};

// The gem balance shown in a shop, kept up to date with the record.
class ShopBalance : public engine::Behaviour<ShopBalance> {
 public:
  engine::Ref<engine::UIText> text;
  void update() override;
};

// Builds both shop popups on `canvas` and gives their lists to the screen.
void BuildShops(engine::GameObject& canvas, puzzle::GamePlayManager& gpm);

}  // namespace game
