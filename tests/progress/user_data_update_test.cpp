// Bringing a loaded record up to the current catalogues.
#include <gtest/gtest.h>

#include "progress/user_data/user_data.h"

namespace {

TEST(UserDataUpdate, NewRecordHasTheFirstStartDefaults) {
  // The first count is for pens and the second for erasers, giving unlock lists of eight and six
  // entries with only the first item owned.
  const progress::UserData d = progress::NewUserData(8, 6);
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
  // stored is the unlock list as loaded, with nullopt for a field that was absent; catalogue is
  // the number of items now on offer.
  struct Case {
    const char* name;
    Bools stored;
    std::size_t catalogue;
    Bools expected;
  };
  // An absent or empty list starts with the first item owned, even for a catalogue of 0. A shorter
  // one is filled up with locked items, and existing entries stay as they are, including a locked
  // first one. A longer one is not cut, so a smaller catalogue loses no owned items.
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
    // Each case runs twice, once through the pens and once through the erasers. The other list
    // already fits its catalogue, so mixing up the two counts or lists would show as a change
    // there.
    progress::UserData pen_side;
    pen_side.UnlockPen = c.stored;
    pen_side.UnlockEraser = std::vector<bool>{true, false};
    progress::UpdateUserDataToCatalogues(pen_side, c.catalogue, 2, "1.2.3");
    EXPECT_EQ(pen_side.UnlockPen, c.expected);
    EXPECT_EQ(pen_side.UnlockEraser, std::vector<bool>({true, false}));

    progress::UserData eraser_side;
    eraser_side.UnlockPen = std::vector<bool>{true};
    eraser_side.UnlockEraser = c.stored;
    progress::UpdateUserDataToCatalogues(eraser_side, 1, c.catalogue, "1.2.3");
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
  // With four items the valid choices are 0 to 3, so 3 is the last one kept and 4 the first one
  // sent back to 0.
  for (const Case c : {Case{3, 3}, Case{4, 0}, Case{-1, 0}, Case{1000, 0}}) {
    progress::UserData d = progress::NewUserData(4, 4);
    d.PenSelected = c.selected;
    d.EraserSelected = c.selected;
    const progress::UserDataUpdate u = progress::UpdateUserDataToCatalogues(d, 4, 4, "v");
    EXPECT_EQ(d.PenSelected, c.expected) << c.selected;
    EXPECT_EQ(d.EraserSelected, c.expected) << c.selected;
    // A note is expected exactly when a selection was changed, so an untouched record reports
    // nothing.
    EXPECT_EQ(u.notes.empty(), c.selected == c.expected);
  }
}

}  // namespace

namespace {

// A damaged record: a level count below 1 locked level 1 while it was played.
TEST(UserDataUpdate, CountsBelowTheirFloorAreReadAtIt) {
  struct Case {
    int32_t unlock, gem;
    int32_t want_unlock, want_gem;
    size_t notes;
  };
  // The floor is 1 for Level_Unlock and 0 for Gem, and each repaired field adds one note: 0 and -3
  // become 1 and 0 with two notes, while 7 and 20 pass with none.
  for (const Case c : {Case{-5, 10, 1, 10, 1}, Case{0, -3, 1, 0, 2}, Case{INT32_MIN, 0, 1, 0, 1}, Case{7, 20, 7, 20, 0}}) {
    progress::UserData d = progress::NewUserData(2, 2);
    d.Level_Unlock = c.unlock;
    d.Gem = c.gem;
    const progress::UserDataUpdate u = progress::UpdateUserDataToCatalogues(d, 2, 2, "1.0");
    EXPECT_EQ(d.Level_Unlock, c.want_unlock) << c.unlock;
    EXPECT_EQ(d.Gem, c.want_gem) << c.gem;
    EXPECT_EQ(u.notes.size(), c.notes) << c.unlock << " " << c.gem;
  }
}

// Every gem addition saturates instead of wrapping round to a negative balance.
TEST(UserDataUpdate, GemAdditionsSaturate) {
  // add is 64 bits wide, so a request may exceed the range of the balance; added is what AddGems
  // returns, the change really made and not the one asked for.
  struct Case {
    int32_t balance;
    int64_t add;
    int32_t want, added;
  };
  // From INT32_MAX - 4, adding 10 has room for only 4, so 4 is returned. Taking 100 from 5 stops
  // at 0 and returns -5. The last case asks for four times INT32_MAX, which a 32-bit amount could
  // not carry.
  for (const Case c : {Case{INT32_MAX, 10, INT32_MAX, 0}, Case{INT32_MAX - 4, 10, INT32_MAX, 4}, Case{5, -100, 0, -5},
                       Case{100, 60, 160, 60}, Case{0, int64_t{INT32_MAX} * 4, INT32_MAX, INT32_MAX}}) {
    progress::UserData d;
    d.Gem = c.balance;
    EXPECT_EQ(progress::AddGems(d, c.add), c.added) << c.balance << " + " << c.add;
    EXPECT_EQ(d.Gem, c.want) << c.balance << " + " << c.add;
  }
}

}  // namespace
