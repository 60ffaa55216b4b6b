// The level list: rows of three numbered tiles (locked, unlocked, or the level
// last played marked as chosen) in an endless scrolling list that makes only
// the rows on screen. A tap on a tile asks the game screen to play that
// level; the game screen ignores locked levels. Main thread only.
#pragma once

#include <array>
#include <functional>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/ui_scroll_list.h"

namespace progress {

class ItemLevel : public engine::Behaviour<ItemLevel> {
 public:
  int level = 0;
  engine::Ref<engine::UIImage> imgKhung;  // the tile's frame
  engine::Ref<engine::UIText> textLevel;  // the number
  engine::Ref<engine::GameObject> imageSelect;  // mark of the chosen tile
  // Frame looks of the three states (the frame is a tinted rounded tile).
  glm::vec4 sprKhungLock{0.78f, 0.80f, 0.85f, 1.0f};
  glm::vec4 sprKhungUnlock{0.16f, 0.62f, 0.66f, 1.0f};
  glm::vec4 sprKhungSelected{1.00f, 0.62f, 0.22f, 1.0f};
  engine::Ref<engine::GameObject> lockIcon;  // shown on locked tiles, when the scene has one

  void Reload(int _lv);
  void ClickLevel();
};

// One row of the list: an item of the endless scrolling list.
class UILevelController : public engine::Behaviour<UILevelController>, public engine::ScrollListItem {
 public:
  std::array<engine::Ref<ItemLevel>, 3> listItemLevel;

  // Row `_index` (0-based) came into view: its tiles show levels
  // 3 × _index + 1 to 3 × _index + 3. `infinity` is the list that owns the row.
  void Reload(engine::GameObject* infinity, int _index) override;
};

// The list panel: each time it is shown, the list holds one row per three
// levels, every visible row is reloaded, and the list opens at the row of the
// level last played. Tiles past the last level are hidden.
class LevelListPanel : public engine::Behaviour<LevelListPanel> {
 public:
  engine::Ref<engine::ScrollList> list;
  void on_enable() override;
};

}  // namespace progress
