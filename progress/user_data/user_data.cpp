#include "progress/user_data/user_data.h"

#include <algorithm>

#include "engine/log.h"

namespace progress {

namespace {

std::vector<bool> FreshUnlocks(std::size_t count) {
  // Item 0 is owned from the start, so it must exist even before a catalogue does.
  std::vector<bool> unlocks(std::max<std::size_t>(count, 1), false);
  unlocks[0] = true;
  return unlocks;
}

void UpdateUnlocks(std::optional<std::vector<bool>>& unlocks, int32_t& selected, std::size_t count,
                   std::string_view what, UserDataUpdate& out) {
  if (!unlocks || unlocks->empty()) {
    unlocks = FreshUnlocks(count);
    out.notes.push_back(engine::cat("Unlock", what, " was absent: only ", what, " 0 owned"));
  } else if (unlocks->size() < count) {
    // The note comes before the resize because it reports the old size. Going from 3 to 5 entries
    // keeps the first three and adds two unowned.
    out.notes.push_back(engine::cat("Unlock", what, " grew from ", unlocks->size(), " to ", count, " entries"));
    unlocks->resize(count, false);
  }
  // An index outside the catalogue would pick an item that does not exist.
  const std::size_t limit = std::max<std::size_t>(count, 1);
  // The limit follows the catalogue, not the array, which may be longer. With 5 items, 4 stays and
  // 5 becomes 0; with none, only 0 is accepted.
  if (selected < 0 || static_cast<std::size_t>(selected) >= limit) {
    out.notes.push_back(engine::cat(what, "Selected ", selected, " is outside the catalogue of ", count,
                                    "; using 0"));
    selected = 0;
  }
}

}  // namespace

UserData NewUserData(std::size_t pen_count, std::size_t eraser_count) {
  UserData d;
  d.UnlockPen = FreshUnlocks(pen_count);
  d.UnlockEraser = FreshUnlocks(eraser_count);
  return d;
}

int32_t AddGems(UserData& d, int64_t gems) {
  const int64_t grown = std::clamp<int64_t>(int64_t{d.Gem} + gems, 0, INT32_MAX);
  const int32_t added = static_cast<int32_t>(grown - d.Gem);
  d.Gem = static_cast<int32_t>(grown);
  return added;
}

UserDataUpdate UpdateUserDataToCatalogues(UserData& d, std::size_t pen_count, std::size_t eraser_count,
                                          std::string_view app_version) {
  UserDataUpdate out;
  UpdateUnlocks(d.UnlockPen, d.PenSelected, pen_count, "Pen", out);
  UpdateUnlocks(d.UnlockEraser, d.EraserSelected, eraser_count, "Eraser", out);
  // Level 1 is always open: a damaged count below it would lock the level being played.
  if (d.Level_Unlock < 1) {
    out.notes.push_back("Level_Unlock " + std::to_string(d.Level_Unlock) + " read as 1");
    d.Level_Unlock = 1;
  }
  if (d.Gem < 0) {
    out.notes.push_back("Gem " + std::to_string(d.Gem) + " read as 0");
    d.Gem = 0;
  }
  d.CurrentVersion = std::string(app_version);
  return out;
}

}  // namespace progress
