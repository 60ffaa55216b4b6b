#include "progress/daily_login/level_list.h"

#include "progress/game_manager/game_manager.h"
#include "progress/user_data/user_data_manager.h"
#include "progress/game_manager/game_play_screen.h"

void ItemLevel::Reload(int _lv) {
  level = _lv;
  if (engine::UIText* t = textLevel.get()) t->text = std::to_string(level);
  const UserData& d = UserDataManager::Instance().GetService();
  engine::UIImage* frame = imgKhung.get();
  engine::GameObject* mark = imageSelect.get();
  if (level > d.Level_Unlock) {
    if (frame) frame->color = sprKhungLock;
    if (mark) mark->set_active(false);
  } else if (level == d.Level_Last_Play) {
    if (frame) frame->color = sprKhungSelected;
    if (mark) mark->set_active(true);
  } else {
    if (frame) frame->color = sprKhungUnlock;
    if (mark) mark->set_active(false);
  }
}

void ItemLevel::ClickLevel() {
  if (GamePlayScreen* gpm = GamePlayScreen::Current()) gpm->ClickLevel(level);
}

void UILevelController::Reload(engine::GameObject*, int _index) {
  for (int i = 0; i < 3; ++i)
    if (ItemLevel* item = listItemLevel[static_cast<size_t>(i)].get()) item->Reload(3 * _index + i + 1);
}

void LevelListPanel::on_enable() {
  const int max_level = GameManager::Instance().maxLevel;
  const int needed = (max_level + 2) / 3;
  while (makeRow && static_cast<int>(rows.size()) < needed) {
    UILevelController* row = makeRow(static_cast<int>(rows.size()), needed);
    if (!row) break;
    rows.push_back(row);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    UILevelController* row = rows[r].get();
    if (!row) continue;
    row->Reload(&game_object(), static_cast<int>(r));
    for (auto& tile : row->listItemLevel)
      if (ItemLevel* t = tile.get()) t->game_object().set_active(t->level <= max_level);
  }
}
