// Bringing a loaded record up to the current catalogues.
#include <gtest/gtest.h>

#include "progress/user_data/user_data.h"

namespace {

// Checks how a player record is created and then brought in line with the current pen and eraser
// catalogues. A fresh record gets its unlock arrays sized from the two catalogue counts, with item
// 0 owned. The later tests pass a record by reference to the update, which fits its arrays,
// selections and version in place and returns notes about the selections it had to reset.
TEST(UserDataUpdate, NewRecordHasTheFirstStartDefaults) {
  const UserData d = NewUserData(8, 6);
  EXPECT_EQ(d.Level_Unlock, 1);
  EXPECT_EQ(d.Level_Last_Play, 1);
  EXPECT_EQ(d.Count_Hint, 2);
  EXPECT_TRUE(d.SoundEnabled);
  EXPECT_TRUE(d.MusicEnabled);
  EXPECT_FALSE(d.VibrationEnabled);
  EXPECT_EQ(d.CurrentVersion, "");
  EXPECT_FALSE(d.dayLogin);
  EXPECT_EQ(d.UnlockPen, std::vector<bool>({true, false, false, false, false, false, false, false}));
  EXPECT_EQ(d.UnlockEraser, std::vector<bool>({true, false, false, false, false, false}));
}

TEST(UserDataUpdate, UnlockArraysFollowTheCatalogue) {
  using Bools = std::optional<std::vector<bool>>;
  struct Case {
    const char* name;
    Bools stored;
    // Number of items on the side under test; 0 still has to yield one owned entry.
    std::size_t catalogue;
    Bools expected;
  };
  // Stored flags are kept as they are, even a false first item; only missing tail entries are
  // added, as false. So {true, false, true} against 5 items gains two false entries.
  const Case cases[] = {
      {"absent", std::nullopt, 4, std::vector<bool>{true, false, false, false}},
      {"empty", std::vector<bool>{}, 3, std::vector<bool>{true, false, false}},
      {"shorter keeps owned items", std::vector<bool>{true, false, true}, 5, std::vector<bool>{true, false, true, false, false}},
      {"same length", std::vector<bool>{false, true}, 2, std::vector<bool>{false, true}},
      {"longer is left alone", std::vector<bool>{true, true, true, true}, 2, std::vector<bool>{true, true, true, true}},
      {"no catalogue yet", std::nullopt, 0, std::vector<bool>{true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserData pen_side;
    pen_side.UnlockPen = c.stored;
    // Already matches its catalogue of 2, so a change here would mean the pen count leaked into
    // the eraser array.
    pen_side.UnlockEraser = std::vector<bool>{true, false};
    UpdateUserDataToCatalogues(pen_side, c.catalogue, 2, "1.2.3");
    EXPECT_EQ(pen_side.UnlockPen, c.expected);
    EXPECT_EQ(pen_side.UnlockEraser, std::vector<bool>({true, false}));

    UserData eraser_side;
    eraser_side.UnlockPen = std::vector<bool>{true};
    eraser_side.UnlockEraser = c.stored;
    UpdateUserDataToCatalogues(eraser_side, 1, c.catalogue, "1.2.3");
    EXPECT_EQ(eraser_side.UnlockEraser, c.expected);
    EXPECT_EQ(eraser_side.UnlockPen, std::vector<bool>({true}));
    EXPECT_EQ(eraser_side.CurrentVersion, "1.2.3");
  }
}

TEST(UserDataUpdate, SelectionOutsideTheCatalogueFallsBackToTheFirstItem) {
  struct Case {
    int32_t selected;
    int32_t expected;
  };
  // With 4 items the valid indexes are 0 to 3, so 3 stays while 4 and -1 become 0.
  for (const Case c : {Case{3, 3}, Case{4, 0}, Case{-1, 0}, Case{1000, 0}}) {
    UserData d = NewUserData(4, 4);
    d.PenSelected = c.selected;
    d.EraserSelected = c.selected;
    const UserDataUpdate u = UpdateUserDataToCatalogues(d, 4, 4, "v");
    EXPECT_EQ(d.PenSelected, c.expected) << c.selected;
    EXPECT_EQ(d.EraserSelected, c.expected) << c.selected;
    // The arrays already fit, so a note can only come from a reset selection; the version change
    // from empty to "v" adds none.
    EXPECT_EQ(u.notes.empty(), c.selected == c.expected);
  }
}

}  // namespace
