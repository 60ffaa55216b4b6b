// The level list: rows of three numbered tiles (locked, unlocked, or the level
// last played marked as chosen). A tap on a tile asks the game screen to play
// that level; the game screen ignores locked levels. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

class ItemLevel : public engine::Behaviour<ItemLevel> {
 public:
  int level = 0;
  engine::Ref<engine::UIImage> imgKhung;  // the tile's frame
  engine::Ref<engine::UIText> textLevel;  // the number
  engine::Ref<engine::GameObject> imageSelect;  // mark of the chosen tile
  glm::vec4 sprKhungLock{0.78f, 0.80f, 0.85f, 1.0f};
  glm::vec4 sprKhungUnlock{0.16f, 0.62f, 0.66f, 1.0f};
  glm::vec4 sprKhungSelected{1.00f, 0.62f, 0.22f, 1.0f};

  void Reload(int _lv);
  void ClickLevel();
};

class UILevelController : public engine::Behaviour<UILevelController> {
 public:
  std::array<engine::Ref<ItemLevel>, 3> listItemLevel;

  // Row `_index` (0-based) came into view: its tiles show levels
  // 3 × _index + 1 to 3 × _index + 3. `infinity` is the list that owns the row.
  void Reload(engine::GameObject* infinity, int _index);
};

// The list panel: makes the rows the levels need when it is first shown
// (the number of levels is known by then), reloads every row each time it is
// shown, and hides tiles past the last level.
class LevelListPanel : public engine::Behaviour<LevelListPanel> {
 public:
  std::vector<engine::Ref<UILevelController>> rows;
  // Makes row `index` of `count` rows (scene data: the row's look).
  std::function<UILevelController*(int index, int count)> makeRow;
  void on_enable() override;
};
