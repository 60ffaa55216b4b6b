/*
 * Fills the level list three tiles to a row. Showing the panel sets the row count, refreshes the
 * list and scrolls to the last level played; each row's Reload then numbers its tiles. A tile
 * reads its state from the user record at that moment, so later changes to the record show after
 * another reload.
 */
#include "progress/daily_login/level_list.h"

#include <algorithm>

#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/game_play_screen.h"
#include "progress/user_data/user_data_manager.h"

namespace progress {

void ItemLevel::Reload(int _lv) {
  level = _lv;
  if (engine::UIText* t = textLevel.get()) t->text = std::to_string(level);
  const UserData& d = UserDataManager::Instance().GetService();
  engine::UIImage* frame = imgKhung.get();
  engine::GameObject* mark = imageSelect.get();
  // Tested first, so a level past the unlocked range looks locked even if it was the last played.
  const bool locked = level > d.Level_Unlock;
  if (locked) {
    if (frame) frame->color = sprKhungLock;
    if (mark) mark->set_active(false);
  } else if (level == d.Level_Last_Play) {
    if (frame) frame->color = sprKhungSelected;
    if (mark) mark->set_active(true);
  } else {
    if (frame) frame->color = sprKhungUnlock;
    if (mark) mark->set_active(false);
  }
  if (engine::GameObject* lock = lockIcon.get()) lock->set_active(locked);
}

void ItemLevel::ClickLevel() {
  if (GamePlayScreen* gpm = GamePlayScreen::Current()) gpm->ClickLevel(level);
}

void UILevelController::Reload(engine::GameObject*, int _index) {
  const int max_level = GameManager::Instance().maxLevel;
  for (int i = 0; i < 3; ++i) {
    ItemLevel* item = listItemLevel[static_cast<size_t>(i)].get();
    if (!item) continue;
    item->Reload(3 * _index + i + 1);
    // With 10 levels, row 3 gets 10, 11 and 12, and the last two are hidden.
    item->game_object().set_active(item->level <= max_level);
  }
}

void LevelListPanel::on_enable() {
  engine::ScrollList* l = list.get();
  if (!l) return;
  const int max_level = GameManager::Instance().maxLevel;
  // Rounds up: 10 levels need 4 rows, and none gives 0.
  l->item_count = (std::max(0, max_level) + 2) / 3;
  l->refresh();
  const int last = UserDataManager::Instance().GetService().Level_Last_Play;
  // Levels count from 1 and rows from 0: level 7 is in row 2. A last level of 0 gives row 0.
  l->center_on_index(std::max(0, last - 1) / 3);
}

}  // namespace progress
