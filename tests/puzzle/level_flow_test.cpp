// The game screen's level flow: which level is set up, what a win changes and
// saves, Next and the doubled reward, the level list, the connection gate and
// imposter switch, the rate request, free gems, the pool and the back key.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <iterator>

#include "engine/ui.h"
#include "framework/localization/languages.h"
#include "framework/localization/localization.h"
#include "framework/localization/localization_store.h"
#include "game/language_refresh.h"
#include "progress/daily_login/level_list.h"
#include "progress/game_manager/game_manager.h"
#include "progress/game_manager/ui_setting_controller.h"
#include "puzzle/level_flow/level_screen_texts.h"
#include "puzzle/level_flow/pulse_animation.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/pens_erasers/shop_items.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_control.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

// Plays the real game screen through the fixture: a test changes the player's record, goes to a
// level, draws or taps, advances time in fixed frames and then reads the screen's objects, the
// record and the trace of events. The trace keeps growing, so tests clear it right before the step
// whose events they count. The record is shared with the running screen, so a test first sets what
// would get in its way, such as five stars to keep the rate request off the buttons. The later
// groups use the same pattern for a screen with no video loaded and for a language change in the
// middle of a level.
class LevelFlowTest : public GamePlayTest {
 protected:
  // Reads the save file itself, so comparing two results shows whether a save reached the disk,
  // whatever the trace says. A file that cannot be opened gives an empty string, which also
  // differs from the first real save.
  std::string SaveBytes() {
    std::ifstream in(progress::UserDataManager::Instance().dataFilePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The win report comes about 0.2 s after the release and Next appears 1.0 s later, so 1.4 s
  // leaves the screen ready for a press of Next. A failed ASSERT leaves this helper but not the
  // calling test, which carries on.
  void Win() {
    StrokeHintPath();
    run_for(1.4f, kFrame);
    ASSERT_TRUE(gpm().show_win);
  }
  // Presses at the button's place on the screen instead of calling its handler, so a hidden button
  // or one covered by something else is noticed. An inactive button fails here and no tap is sent.
  void Tap(const engine::Ref<engine::GameObject>& button) {
    ASSERT_TRUE(button && button->active_in_hierarchy());
    tap(button->get_component<engine::UIRect>()->screen_rect().center());
  }
  // A running total of the clips played, so a test compares the number before and after a step.
  int sounds() { return static_cast<int>(headless().recorder().played().size()); }
  // A remote configuration component that holds values without opening a scene.
  void Remote(int wifi, int imposter) {
    // The name matters: the boundary test finds the object by it and destroys it before making the
    // next, so that one case's values do not reach another.
    engine::GameObject* g = engine::create_object("RemoteConfig");
    auto* rc = g->add_component<services::RemoteConfigControl>();
    rc->set_enabled(false);  // its start would open the scene again
    rc->level_turn_on_wifi = wifi;
    rc->level_imposter = imposter;
  }
};

TEST_F(LevelFlowTest, LastPlayedAboveTheLastLevelPlaysTheLastLevel) {
  LoadScene();
  // Written after the scene is loaded but before the first frames, because the screen picks its
  // level from the record in those frames.
  record().Level_Last_Play = 99;
  step(2, kFrame);
  const int max = progress::GameManager::Instance().maxLevel;
  EXPECT_EQ(max, 60);
  EXPECT_EQ(gpm().currentLevel, max);
  EXPECT_EQ(gpm().currentAsset(), "GPlayLevel/Level60");
  EXPECT_EQ(gpm().textLevel->text, "LEVEL 60");
  // The level names the key of its task text; the screen shows that key's text.
  EXPECT_EQ(level()->Description, "Task_Saw_Teeth");
  EXPECT_EQ(gpm().textContent->text, framework::tr("Task_Saw_Teeth"));
}

TEST_F(LevelFlowTest, FirstWinRaisesUnlockAndSavesAnOlderWinDoesNeither) {
  StartGame();
  record().StarRateGame = 5;  // no rate request over the next stroke
  // The unlock moves when the level won is the highest one unlocked: winning 5 at unlock 5 gives
  // 6, while winning 2 at unlock 6 leaves 6 and writes nothing.
  record().Level_Unlock = 5;
  GoTo(5);
  const std::string before_first = SaveBytes();
  Win();
  EXPECT_EQ(record().Level_Unlock, 6);
  EXPECT_EQ(events("record_saved").size(), 1u);
  EXPECT_NE(SaveBytes(), before_first);

  GoTo(2);
  // The first win's save is still in the trace; without this the check for no save would count it.
  trace.clear();
  const std::string before_old = SaveBytes();
  Win();
  EXPECT_EQ(record().Level_Unlock, 6);
  EXPECT_TRUE(events("record_saved").empty());
  EXPECT_EQ(SaveBytes(), before_old);
}

TEST_F(LevelFlowTest, NextPaysTenMovesOnSavesAndShowsGemsFlying) {
  StartGame();
  // Starting from 5 tells adding from setting: 5 + 10 is 15, while a plain write of the reward
  // would show 10.
  record().Gem = 5;
  Win();
  EXPECT_TRUE(shown(gpm().btnX2Gem));
  Tap(gpm().btnNext);
  EXPECT_EQ(record().Level_Last_Play, 2);
  EXPECT_EQ(record().Gem, 15);
  EXPECT_EQ(gpm().currentLevel, 2);
  EXPECT_EQ(gpm().currentAsset(), "GPlayLevel/Level2");
  EXPECT_FALSE(shown(gpm().btnNext));
  auto ads = events("advert_requested");
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads.back().line["placement"], "next_level");
  EXPECT_EQ(ads.back().line["kind"], "interstitial");
  // The first win has saved once already, so the last save is the one that belongs to Next.
  EXPECT_EQ(events("record_saved").back().line["after"], "next");
  // Six gems take off from the pool and land back in it.
  int flying = 0;
  // The pool's lists hold idle objects alone: handing one out removes it and taking it back adds
  // it. A total of 0 therefore means the gems are in flight, and 6 after two seconds means each
  // one came back.
  for (auto& [name, list] : gpm().listPool) flying += static_cast<int>(list.size());
  EXPECT_EQ(flying, 0);
  run_for(2.0f, kFrame);
  EXPECT_EQ(gpm().listPool["GemFly"].size(), 6u);
  EXPECT_EQ(gpm().txtGem->text, "15");
  // The old level is gone; exactly one level sits under the parent.
  EXPECT_EQ(gpm().parentLevel->transform().child_count(), 1);
}

TEST_F(LevelFlowTest, DoubledRewardPaysTwentyOnlyWhenTheVideoIsWatched) {
  InstallAds();
  StartGame();
  Win();
  // Closed before its end: no reward.
  Tap(gpm().btnX2Gem);
  ads.SkipRewarded();
  EXPECT_EQ(record().Level_Last_Play, 1);
  EXPECT_EQ(record().Gem, 0);
  // Loads a video again so that the second press has one to show.
  ads.LoadRewarded();
  Tap(gpm().btnX2Gem);
  WatchRewarded();
  EXPECT_EQ(record().Level_Last_Play, 2);
  // The doubled reward replaces Next's 10 instead of adding to it: from 0 the balance becomes 20,
  // not 30, and the level moves on with no press of Next.
  EXPECT_EQ(record().Gem, 20);
  EXPECT_EQ(events("advert_requested").back().line["placement"], "ads_x2_gem");
}

TEST_F(LevelFlowTest, AfterTheLastLevelNextOnlyShowsComingSoonForThreeSeconds) {
  StartGame();
  record().StarRateGame = 5;
  record().Level_Unlock = 60;
  GoTo(60);
  Win();
  // The unlock goes one past the last level, 61 of 60, and is not cut back. Code that reads it
  // must not take it for the number of a level that exists.
  EXPECT_EQ(record().Level_Unlock, 61);
  Tap(gpm().btnNext);
  EXPECT_TRUE(shown(gpm().commingSoon));
  EXPECT_EQ(gpm().currentLevel, 60);
  EXPECT_EQ(record().Level_Last_Play, 60);
  // 2.9 s and then 0.2 s more put the checks 0.1 s on either side of the three seconds.
  run_for(2.9f, kFrame);
  EXPECT_TRUE(shown(gpm().commingSoon));
  run_for(0.2f, kFrame);
  EXPECT_FALSE(shown(gpm().commingSoon));
}

TEST_F(LevelFlowTest, TwoPressesOfNextTakeOneLevel) {
  // The interstitial of the first press is up but does not cover the button
  // yet; the second press finds the advert gap running and passes at once.
  InstallAds();
  ads.LoadInterstitial();
  StartGame();
  record().Gem = 0;
  Win();
  ASSERT_TRUE(shown(gpm().btnNext));
  Tap(gpm().btnNext);
  Tap(gpm().btnNext);
  // Closing the advert lets the first press finish after the second has already moved on. It has
  // to notice that its level is gone; otherwise the player would skip to level 3 with 20 gems.
  ads.CloseInterstitial();
  step(2, kFrame);
  EXPECT_EQ(record().Level_Last_Play, 2);
  EXPECT_EQ(gpm().currentLevel, 2);
  EXPECT_LE(record().Level_Last_Play, record().Level_Unlock);
  EXPECT_EQ(record().Gem, 10);
  EXPECT_EQ(events("next").size(), 1u);
  // A doubled reward that arrives after Next moved on pays nothing either.
  Win();
  Tap(gpm().btnX2Gem);
  Tap(gpm().btnNext);
  // The reward belongs to level 2, but Next has already moved to 3. The balance is 10 from the
  // first level plus 10 from this Next; paying the video too would give 40 and skip a level.
  WatchRewarded();
  step(2, kFrame);
  EXPECT_EQ(gpm().currentLevel, 3);
  EXPECT_EQ(record().Level_Last_Play, 3);
  EXPECT_EQ(record().Gem, 20);
}

TEST_F(LevelFlowTest, LevelThatCannotBeOpenedSaysSoKeepsHintAndAdvertsAwayAndNextMovesOn) {
  // A file that is there but cut off in the middle, so it exists and cannot be read as JSON. The
  // restart comes after the change so that the new run meets the damaged file.
  level_files["Level2"] = "{\"typeLevel\": ";
  restart();
  InstallAds();
  StartGame();
  EXPECT_FALSE(shown(gpm().levelNotOpened));
  // The unlock stands exactly at the level that cannot be opened. Nobody can win that level, so
  // Next itself has to raise the unlock to 3, or the list would keep the player from going on.
  record().Level_Unlock = 2;
  record().Gem = 7;
  GoTo(2);
  ASSERT_EQ(level(), nullptr);
  ASSERT_TRUE(shown(gpm().levelNotOpened));
  EXPECT_EQ(gpm().levelNotOpened->get_component_in_children<engine::UIText>()->text, puzzle::TextLevelNotOpened());
  EXPECT_EQ(gpm().textLevel->text, "LEVEL 2");
  // No hint to buy and no pulse inviting to: a hint advert would give nothing.
  EXPECT_FALSE(shown(gpm().btnHint));
  trace.clear();
  // Calls the handler directly, past the hidden button, to show that the handler also refuses when
  // there is no level. The wait after it is longer than the three seconds that normally start the
  // pulse.
  gpm().ClickButtonHint();
  run_for(3.5f, kFrame);
  EXPECT_FALSE(gpm().animHint->playing());
  EXPECT_FALSE(shown(gpm().btnX2Gem));
  // Next moves on without an advert or gems, and the list can reach the new level.
  Tap(gpm().btnNext);
  // The trace was cleared before the hint call, so this covers the refused hint as well as Next.
  EXPECT_TRUE(events("advert_requested").empty());
  EXPECT_EQ(gpm().currentLevel, 3);
  EXPECT_EQ(record().Level_Last_Play, 3);
  EXPECT_EQ(record().Level_Unlock, 3);
  EXPECT_EQ(record().Gem, 7);
  ASSERT_NE(level(), nullptr);
  EXPECT_FALSE(shown(gpm().levelNotOpened));
  EXPECT_TRUE(shown(gpm().btnHint));
  // From the list too.
  GoTo(2);
  ASSERT_TRUE(shown(gpm().levelNotOpened));
  gpm().ClickLevel(1);
  EXPECT_EQ(gpm().currentLevel, 1);
  EXPECT_FALSE(shown(gpm().levelNotOpened));
}

TEST_F(LevelFlowTest, MissingLevelInTheMiddleIsReportedOnceAndKeepsTheGameWhole) {
  level_files["Level7"] = nullptr;
  restart();
  // Cleared before the scene loads, so the one report expected below is counted from that load.
  clear_logs();
  LoadScene();
  record().Level_Last_Play = 25;
  record().Level_Unlock = 25;
  step(2, kFrame);
  // The gap at 7 does not end the count: the last level is still 60, so a player at 25 stays at 25
  // and is not sent back to 6.
  EXPECT_EQ(progress::GameManager::Instance().maxLevel, 60);
  EXPECT_EQ(gpm().currentLevel, 25);
  EXPECT_EQ(record().Level_Last_Play, 25);
  int reports = 0;
  for (auto& l : logs)
    if (l.level == engine::LogLevel::Error) {
      ++reports;
      EXPECT_NE(l.text.find("GPlayLevel/Level7"), std::string::npos) << l.text;
    }
  EXPECT_EQ(reports, 1);
  // The gap itself is a level that cannot be opened, and Next passes it.
  GoTo(7);
  EXPECT_TRUE(shown(gpm().levelNotOpened));
  Tap(gpm().btnNext);
  EXPECT_EQ(gpm().currentAsset(), "GPlayLevel/Level8");
  // A player saved beyond the last level plays the last one and keeps the record.
  record().Level_Unlock = 71;
  // The level is capped when it is played, not in the record: 70 plays as 60, while the record
  // keeps 70 and 71 so the progress is still there if more levels are added.
  GoTo(70);
  EXPECT_EQ(gpm().currentLevel, 60);
  record().StarRateGame = 5;
  Win();
  // Winning 60 with 71 unlocked is an old win and saves nothing, so the record is written by hand.
  // Without this the restart would read back older values.
  progress::UserDataManager::Instance().Save();
  restart();
  LoadScene();
  step(2, kFrame);
  EXPECT_EQ(record().Level_Last_Play, 70);
  EXPECT_EQ(record().Level_Unlock, 71);
}

TEST_F(LevelFlowTest, LevelListPlaysUnlockedLevelsAndIgnoresLockedOnesSilently) {
  StartGame();
  record().Level_Unlock = 3;
  Tap(engine::Ref<engine::GameObject>(engine::find("Canvas/BtnSelectLevel")));
  ASSERT_TRUE(shown(gpm().levelController));
  EXPECT_EQ(escape().currentPopup, puzzle::CurrentPopup::SelectLevel);
  auto* list = gpm().levelController->get_component<progress::LevelListPanel>();
  auto tile = [&](int lv) -> engine::Ref<engine::GameObject> {
    // Three tiles to a row, with levels counted from 1 and rows and tiles from 0: level 7 is row
    // 2, tile 0, and level 3 is row 0, tile 2. Use it for levels whose row is in view, since rows
    // off screen are not made.
    engine::GameObject* row = list->list->row_for((lv - 1) / 3);
    progress::ItemLevel* item = row->get_component<progress::UILevelController>()->listItemLevel[static_cast<size_t>((lv - 1) % 3)].get();
    return &item->game_object();
  };
  // Locked: nothing at all, not even the button sound.
  const int before = sounds();
  trace.clear();
  Tap(tile(7));
  EXPECT_EQ(sounds(), before);
  EXPECT_TRUE(events("advert_requested").empty());
  EXPECT_TRUE(events("level_picked").empty());
  EXPECT_TRUE(events("level_setup").empty());
  EXPECT_EQ(record().Level_Last_Play, 1);
  EXPECT_TRUE(shown(gpm().levelController));
  // Unlocked: an interstitial, the level, the list closed; no save.
  Tap(tile(3));
  EXPECT_EQ(record().Level_Last_Play, 3);
  EXPECT_EQ(gpm().currentLevel, 3);
  EXPECT_FALSE(shown(gpm().levelController));
  EXPECT_EQ(escape().currentPopup, puzzle::CurrentPopup::None);
  EXPECT_EQ(events("advert_requested").front().line["placement"], "select_level");
  EXPECT_TRUE(events("record_saved").empty());
}

TEST_F(LevelFlowTest, LevelTilesShowLockedChosenAndUnlocked) {
  StartGame();
  record().Level_Unlock = 7;
  record().Level_Last_Play = 5;
  gpm().ClickButtonSelectLevel();
  auto* list = gpm().levelController->get_component<progress::LevelListPanel>();
  progress::UILevelController* row1 = list->list->row_for(1)->get_component<progress::UILevelController>();
  progress::UILevelController* row2 = list->list->row_for(2)->get_component<progress::UILevelController>();
  struct Case {
    progress::ItemLevel* item;
    int level;
    bool chosen;
    glm::vec4 frame;
  };
  // With 7 unlocked and 5 last played, the two rows hold both sides of the edge: 7 is the last
  // open tile and 8 the first locked one. The chosen level takes the selected frame even though it
  // is unlocked too.
  const Case cases[] = {{row1->listItemLevel[0].get(), 4, false, row1->listItemLevel[0]->sprKhungUnlock},
                        {row1->listItemLevel[1].get(), 5, true, row1->listItemLevel[1]->sprKhungSelected},
                        {row1->listItemLevel[2].get(), 6, false, row1->listItemLevel[2]->sprKhungUnlock},
                        {row2->listItemLevel[0].get(), 7, false, row2->listItemLevel[0]->sprKhungUnlock},
                        {row2->listItemLevel[1].get(), 8, false, row2->listItemLevel[1]->sprKhungLock},
                        {row2->listItemLevel[2].get(), 9, false, row2->listItemLevel[2]->sprKhungLock}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->level, c.level);
    EXPECT_EQ(c.item->textLevel->text, std::to_string(c.level));
    EXPECT_EQ(c.item->imageSelect->active_self(), c.chosen) << c.level;
    EXPECT_EQ(c.item->imgKhung->color, c.frame) << c.level;
  }
}

TEST_F(LevelFlowTest, TheLevelListOpensAtTheLevelLastPlayedAndMakesOnlyVisibleRows) {
  StartGame();
  record().Level_Unlock = 26;
  record().Level_Last_Play = 25;
  gpm().ClickButtonSelectLevel();
  step(2, kFrame);
  auto* panel = gpm().levelController->get_component<progress::LevelListPanel>();
  engine::ScrollList* list = panel->list.get();
  ASSERT_NE(list, nullptr);
  // Rounds up so that a last row with one or two levels still counts: 60 gives 62 / 3 = 20 rows,
  // and 61 would give 21.
  const int rows = (progress::GameManager::Instance().maxLevel + 2) / 3;
  EXPECT_EQ(list->item_count, rows);
  EXPECT_LT(list->rows_made(), rows) << "rows off screen are not made";
  engine::GameObject* row = list->row_for(8);  // levels 25, 26, 27
  ASSERT_NE(row, nullptr) << "the row of the level last played is in view";
  progress::ItemLevel* chosen = row->get_component<progress::UILevelController>()->listItemLevel[0].get();
  EXPECT_EQ(chosen->level, 25);
  EXPECT_TRUE(chosen->imageSelect->active_self());
  // Both are screen rectangles, so the whole height of the tile has to lie inside the list; a tile
  // cut off at an edge fails.
  const engine::Rect view = list->get_component<engine::UIRect>()->screen_rect();
  const engine::Rect tile = chosen->get_component<engine::UIRect>()->screen_rect();
  EXPECT_GE(tile.min.y, view.min.y);
  EXPECT_LE(tile.max.y, view.max.y);
  // Tapping it plays it.
  Tap(engine::Ref<engine::GameObject>(&chosen->game_object()));
  EXPECT_EQ(gpm().currentLevel, 25);
}

TEST_F(LevelFlowTest, ConnectionGateAndImposterSwitchAtTheirBoundaries) {
  bool online = true;
  // The probe reads the local variable by reference, so each case changes the connection just by
  // assigning it.
  eng().app().set_reachability_probe([&] { return online; });
  StartGame();
  struct Case {
    int wifi, imposter, level;
    bool online;
    bool gated;
    const char* asset;
  };
  // Both limits include their own level. With the gate at 30 and no connection, 29 plays and 30 is
  // stopped; with the imposter limit at 20, level 20 comes from the imposter folder and 21 from
  // the normal one.
  const Case cases[] = {
      {200, 0, 199, false, false, "GPlayLevel/Level60"},  // capped at the last level, below the gate
      {30, 0, 29, false, false, "GPlayLevel/Level29"},
      {30, 0, 30, false, true, ""},
      {30, 0, 30, true, false, "GPlayLevel/Level30"},
      {0, 0, 30, false, false, "GPlayLevel/Level30"},   // 0 never gates
      {0, 20, 20, true, false, "LevelImposter/Level20"},
      {0, 20, 21, true, false, "GPlayLevel/Level21"},
      {0, 0, 1, true, false, "GPlayLevel/Level1"},     // 0 never serves imposter levels
  };
  for (const Case& c : cases) {
    Remote(c.wifi, c.imposter);
    online = c.online;
    trace.clear();
    // A gated case leaves the popup open, so each case starts with it hidden.
    gpm().popupNotIternet->set_active(false);
    GoTo(c.level);
    const auto setup = events("level_setup");
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(shown(gpm().popupNotIternet), c.gated) << c.wifi << "/" << c.level;
    EXPECT_EQ(setup[0].line["asset"], c.asset) << c.wifi << "/" << c.imposter << "/" << c.level;
    if (c.gated) {
      // The gate builds no level and also clears the one before it, so nothing can be played
      // behind the popup.
      EXPECT_EQ(gpm().parentLevel->transform().child_count(), 0);
    }
    engine::destroy(engine::find("RemoteConfig"));
    step(1, kFrame);
  }
  // The gate's button leads to the level list.
  gpm().popupNotIternet->set_active(true);
  gpm().ClickNoInernet();
  EXPECT_FALSE(shown(gpm().popupNotIternet));
  EXPECT_TRUE(shown(gpm().levelController));
}

TEST_F(LevelFlowTest, RateRequestFollowsTheListedLevelsUntilFiveStars) {
  StartGame();
  // Through a real win: level 5 asks for a rating.
  GoTo(5);
  Win();
  EXPECT_TRUE(shown(gpm().popupRate));
  EXPECT_EQ(escape().currentPopup, puzzle::CurrentPopup::PopupRate);
  gpm().ClosePopRate();
  run_for(0.5f, kFrame);
  ASSERT_FALSE(shown(gpm().popupRate));
  // The win report for each listed level, and for levels around them.
  struct Case {
    int level;
    int stars;
    bool asks;
  };
  const Case cases[] = {{4, 0, false},  {5, 0, true},   {6, 0, false},  {10, 3, true}, {15, 4, true},
                        {29, 0, false}, {30, 0, true},  {50, 0, true},  {100, 4, true}, {101, 0, false},
                        {5, 5, false},  {100, 5, false}};
  for (const Case& c : cases) {
    record().StarRateGame = c.stars;
    // Sets the number and reports the win directly, with no level loaded, which lets the table go
    // past the last level, as with 100 and 101.
    gpm().currentLevel = c.level;
    gpm().WinLevel(1.0f);
    EXPECT_EQ(shown(gpm().popupRate), c.asks) << "level " << c.level << " stars " << c.stars;
    gpm().popupRate->set_active(false);
  }
}

TEST_F(LevelFlowTest, FiveStarsOpenTheStorePageAndThePopupClosesItself) {
  StartGame();
  gpm().ShowPopRateUs();
  run_for(0.5f, kFrame);
  gpm().Rate_Star(5);
  EXPECT_EQ(record().StarRateGame, 5);
  for (auto& star : gpm()._Star) EXPECT_EQ(star->color, gpm().starOn.color);
  ASSERT_EQ(urls_opened.size(), 1u);
  // The address is the configured prefix followed by the package name; the second argument stands
  // in when the prefix is not set.
  EXPECT_EQ(urls_opened[0], eng().settings().get_string("store.page_prefix", "https://store.example/apps/details?id=") +
                                eng().settings().get_string("build.package_name"));
  run_for(1.05f, kFrame);
  EXPECT_FALSE(shown(gpm().Rate));
  EXPECT_TRUE(shown(gpm().Rate_success));
  run_for(0.5f, kFrame);
  run_for(0.35f, kFrame);
  EXPECT_FALSE(shown(gpm().popupRate));
  EXPECT_EQ(escape().currentPopup, puzzle::CurrentPopup::None);
  // Three stars: lit up to the third, no store page.
  gpm().ShowPopRateUs();
  gpm().Rate_Star(3);
  // Still the one address from the five stars, so three stars opened nothing.
  EXPECT_EQ(urls_opened.size(), 1u);
  // The array counts from 0: index 2 is the third star, the last one lit, and index 3 the fourth,
  // the first one dark.
  EXPECT_EQ(gpm()._Star[2]->color, gpm().starOn.color);
  EXPECT_EQ(gpm()._Star[3]->color, gpm().starOff.color);
}

TEST_F(LevelFlowTest, BackKeyActsOnTheOpenPopup) {
  StartGame();
  using puzzle::CurrentPopup;
  struct Case {
    const char* name;
    // A member pointer lets the table name the opening method itself, so an entry must take no
    // arguments and return nothing.
    void (puzzle::GamePlayManager::*open)();
    std::function<engine::GameObject*()> panel;
    CurrentPopup state;
  };
  const Case cases[] = {
      {"level list", &puzzle::GamePlayManager::ClickButtonSelectLevel, [&] { return gpm().levelController.get(); },
       CurrentPopup::SelectLevel},
      {"settings", &puzzle::GamePlayManager::ClickButtonSetting,
       [&] { return &gpm().settingController->game_object(); }, CurrentPopup::Setting},
      {"rate", &puzzle::GamePlayManager::ShowPopRateUs, [&] { return gpm().popupRate.get(); }, CurrentPopup::PopupRate},
      {"free gems", &puzzle::GamePlayManager::ShowFreeGem, [&] { return gpm().popupFreeGem.get(); },
       CurrentPopup::PopupFreeGem},
      {"pen shop", &puzzle::GamePlayManager::ClickShopPen, [&] { return &gpm().penController->game_object(); },
       CurrentPopup::PopupSelectPen},
      {"eraser shop", &puzzle::GamePlayManager::ClickShopEraser,
       [&] { return &gpm().eraserController->game_object(); }, CurrentPopup::PopupSelectEraser},
  };
  for (const Case& c : cases) {
    (gpm().*c.open)();
    run_for(0.5f, kFrame);
    ASSERT_TRUE(c.panel()->active_self()) << c.name;
    EXPECT_EQ(escape().currentPopup, c.state) << c.name;
    press_key("escape");
    run_for(0.5f, kFrame);
    EXPECT_FALSE(c.panel()->active_self()) << c.name;
    EXPECT_EQ(escape().currentPopup, CurrentPopup::None) << c.name;
    // The key has to stop at the popup it closes; if it also went on to the screen, the quit
    // request would open behind it.
    EXPECT_FALSE(shown(gpm().popupQuit)) << c.name;
  }
  // Nothing open: the quit request. Open: the back key does nothing more.
  press_key("escape");
  run_for(0.5f, kFrame);
  ASSERT_TRUE(shown(gpm().popupQuit));
  press_key("escape");
  run_for(0.5f, kFrame);
  EXPECT_TRUE(shown(gpm().popupQuit));
  EXPECT_FALSE(eng().app().quit_requested());
  gpm().ClosePopupQuit();
  run_for(0.5f, kFrame);
  EXPECT_FALSE(shown(gpm().popupQuit));
  // Settings over the level list hand the back key back to the list.
  gpm().ClickButtonSelectLevel();
  // Opening the settings replaces the current popup while the list stays visible below. Closing
  // them must restore the list as current, or the second press would bring up the quit request
  // with the list still open.
  gpm().ClickButtonSetting();
  press_key("escape");
  EXPECT_EQ(escape().currentPopup, CurrentPopup::SelectLevel);
  EXPECT_TRUE(shown(gpm().levelController));
  press_key("escape");
  EXPECT_FALSE(shown(gpm().levelController));
  // The shop's indicators come back however the shop was closed.
  EXPECT_TRUE(gpm().penImg->game_object().active_self());
  EXPECT_TRUE(gpm().eraserImg->game_object().active_self());
}

TEST_F(LevelFlowTest, BothFreeGemButtonsPayTheSlotDueMoveTheLadderOneStepAndSave) {
  InstallAds();
  StartGame();
  struct Case {
    bool from_button;
    int k_before;
    int slot;  // the slot paid
    int k_after;
  };
  // A full ladder (7) starts a new round with the first slot.
  const Case cases[] = {{false, 0, 0, 1}, {false, 5, 5, 6}, {false, 6, 6, 7}, {false, 7, 0, 1},
                        {true, 6, 6, 7},  {true, 7, 0, 1},  {true, 2, 2, 3}};
  for (const Case& c : cases) {
    record().Count_Ads_Gem = c.k_before;
    const int gems = record().Gem;
    // Read from the slot itself, so the case holds when the amounts are changed.
    const int pays = gpm().listItemAdsGems[static_cast<size_t>(c.slot)]->countGem;
    trace.clear();
    if (c.from_button) {
      gpm().ClickBtnFreeGem();
    } else {
      gpm().ViewAdsFreeGem();
    }
    WatchRewarded();
    EXPECT_EQ(record().Count_Ads_Gem, c.k_after) << c.k_before;
    EXPECT_EQ(record().Gem, gems + pays) << c.k_before;
    EXPECT_FALSE(events("record_saved").empty()) << c.k_before;
    EXPECT_EQ(events("advert_requested").back().line["placement"], "ads_free_gem");
    if (c.from_button) {
      EXPECT_TRUE(shown(gpm().popupFreeGem));
    }
    // Slots show taken / due / still to come.
    for (auto& s : gpm().listItemAdsGems) {
      // The count is the id of the next slot due. At 3, slots 0 to 2 are taken, 3 is due and the
      // rest are to come; at 7 all are taken and none is marked as due.
      EXPECT_EQ(s->imgClaimed->active_self(), s->id < c.k_after);
      EXPECT_EQ(s->imgSelected->active_self(), s->id == c.k_after);
    }
  }
  // The default is 0, so a 1 shows that the preference was written; by now the ladder has been
  // filled more than once.
  EXPECT_EQ(eng().prefs().get_int("Feature_selected_End_7_Ads_Gem", 0), 1);
}

TEST_F(LevelFlowTest, FirstPlayHintsRunOnceForTheFirstThreeLevels) {
  InstallAds();
  StartGame();
  struct Case {
    int level;
    bool tutorial;
  };
  // Level 1 was set up when the screen started.
  for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
    if (c.level > 1) GoTo(c.level);
    run_for(0.2f, kFrame);
    EXPECT_FALSE(shown(gpm().btnHint)) << c.level;
    // The tutorial belongs to level 1 alone, while the hint points show without a video on all
    // three levels. The hint button is hidden because there is nothing to buy yet.
    EXPECT_EQ(shown(gpm().tutorial), c.tutorial) << c.level;
    EXPECT_TRUE(level()->listHint[0]->get_component<engine::SpriteRenderer>()->enabled()) << c.level;
  }
  EXPECT_TRUE(record().End_Tut_Level1 && record().End_Tut_Level2 && record().End_Tut_Level3);
  // Back on a level whose first play is over: its flag is set, so the free hint stays off and the
  // button returns.
  GoTo(1);
  run_for(0.2f, kFrame);
  EXPECT_TRUE(shown(gpm().btnHint));
  EXPECT_FALSE(shown(gpm().tutorial));
  EXPECT_FALSE(level()->listHint[0]->get_component<engine::SpriteRenderer>()->enabled());
  // The hint button buys the hint with a rewarded video.
  Tap(gpm().btnHint);
  EXPECT_FALSE(gpm().Watch_Hint);  // nothing until the video is watched
  WatchRewarded();
  EXPECT_TRUE(gpm().Watch_Hint);
  EXPECT_TRUE(level()->listHint[0]->get_component<engine::SpriteRenderer>()->enabled());
  EXPECT_EQ(events("advert_requested").back().line["placement"], "ads_hint");
}

TEST_F(LevelFlowTest, HintButtonPulsesAfterThreeSecondsUnlessWon) {
  StartGame();
  GoTo(4);
  run_for(2.9f, kFrame);
  EXPECT_FALSE(gpm().animHint->playing());
  run_for(0.2f, kFrame);
  EXPECT_TRUE(gpm().animHint->playing());
  // Whole seconds: after 3.1 s of play the counter reads 3, the value at which the pulse starts.
  EXPECT_EQ(gpm().timeInPlayLevel, 3);
  // Setting up the same level again stops the pulse and starts the wait from the beginning.
  GoTo(4);
  EXPECT_FALSE(gpm().animHint->playing());
  Win();
  run_for(3.0f, kFrame);
  EXPECT_FALSE(gpm().animHint->playing());
}

TEST_F(LevelFlowTest, RedDotShowsFromAHundredGemsAndOtherwiseKeepsItsState) {
  StartGame();
  struct Case {
    int gems;
    bool before;
    bool after;
  };
  // Setting up a level turns the dot on from 100 gems but does not turn it off: at 99 a dot
  // already showing stays, and a hidden one stays hidden.
  const Case cases[] = {{99, false, false}, {99, true, true}, {100, false, true}, {250, false, true}};
  for (const Case& c : cases) {
    record().Gem = c.gems;
    gpm().notiRed->set_active(c.before);
    GoTo(4);
    EXPECT_EQ(shown(gpm().notiRed), c.after) << c.gems;
  }
}

TEST_F(LevelFlowTest, FanPageOpensInTheSocialAppWhenInstalledElseInTheBrowser) {
  StartGame();
  eng().settings().set("social.page_url", "https://pages.example/inkride");
  eng().settings().set("social.page_app_url", "https://pages.example/app/inkride");
  eng().settings().set("social.app_package", "pages.app");
  struct Case {
    const char* installed;
    const char* opens;
  };
  // The list is separated by commas and has to contain the configured package. Another app alone
  // does not count, and a match need not come first.
  const Case cases[] = {{"", "https://pages.example/inkride"},
                        {"other.app", "https://pages.example/inkride"},
                        {"other.app,pages.app", "https://pages.example/app/inkride"}};
  for (const Case& c : cases) {
    eng().settings().set("social.installed_packages", c.installed);
    urls_opened.clear();
    gpm().LikeFanPage();
    ASSERT_EQ(urls_opened.size(), 1u);
    EXPECT_EQ(urls_opened[0], c.opens) << c.installed;
  }
}

TEST_F(LevelFlowTest, PoolHandsOutActiveObjectsAndTakesBackOnlyActiveOnes) {
  StartGame();
  engine::GameObject* tmpl = engine::create_object("Thing");
  tmpl->set_active(false);
  engine::GameObject& parent = gpm().game_object();
  engine::GameObject* a = gpm().Pool(*tmpl, parent);
  // The copy keeps the template's plain name, since the pool files idle objects by name; under
  // another name it would go back to a list that nobody asks for.
  EXPECT_EQ(a->name, "Thing");
  EXPECT_TRUE(a->active_self());
  gpm().DePool(*a);
  EXPECT_FALSE(a->active_self());
  // Taking it back twice would put the same object in the list twice, and two later callers would
  // share it.
  gpm().DePool(*a);  // already idle: ignored
  EXPECT_EQ(gpm().listPool["Thing"].size(), 1u);
  engine::GameObject* again = gpm().Pool(*tmpl, parent);
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->active_self());
  EXPECT_TRUE(gpm().listPool["Thing"].empty());
  // The list is empty again, so the pool has to make a new copy instead of handing out one in use.
  engine::GameObject* fresh = gpm().Pool(*tmpl, parent);
  EXPECT_NE(fresh, a);
}

TEST_F(LevelFlowTest, AnimateNumCountsToTheEndValue) {
  StartGame();
  engine::UIText& label = *gpm().txtGem;
  gpm().AnimateNum(10, 30, label, 0.5f);
  // The start value is written by the call itself, before a frame has passed, so the old number
  // does not flash up.
  EXPECT_EQ(label.text, "10");
  run_for(0.25f, kFrame);
  const int mid = std::stoi(label.text);
  // Half the time from 10 to 30 is about 20; the window of 5 on either side leaves room for the
  // frame step.
  EXPECT_GT(mid, 15);
  EXPECT_LT(mid, 25);
  run_for(0.3f, kFrame);
  EXPECT_EQ(label.text, "30");
}

TEST_F(LevelFlowTest, PenShopBuysWithAHundredGemsOrSendsToFreeGems) {
  StartGame();
  gpm().ClickShopPen();
  step(1, kFrame);
  progress::UIPenColtroller* shop = gpm().penController.get();
  ASSERT_EQ(shop->listItemPen.size(), progress::GameManager::Instance().ListBasePen.size());
  progress::ItemPen* pen2 = shop->listItemPen[2].get();
  // One gem short of the price: the shop closes, the free gems open in its place, and neither the
  // pen nor the balance is touched.
  record().Gem = 99;
  pen2->ClickSelected();
  EXPECT_FALSE(shop->game_object().active_self());
  EXPECT_TRUE(shown(gpm().popupFreeGem));
  EXPECT_EQ(escape().currentPopup, puzzle::CurrentPopup::PopupFreeGem);
  EXPECT_FALSE((*record().UnlockPen)[2]);
  gpm().CloseFreeGem();
  EXPECT_EQ(escape().currentPopup, puzzle::CurrentPopup::None);
  gpm().ClickShopPen();
  record().Gem = 100;
  // The pointer dates from the first opening, so this relies on the shop keeping its items while
  // it is closed.
  pen2->ClickSelected();
  EXPECT_TRUE((*record().UnlockPen)[2]);
  EXPECT_EQ(record().PenSelected, 2);
  EXPECT_EQ(record().Gem, 0);
  EXPECT_TRUE(pen2->imgSelectd->active_self());
  EXPECT_FALSE(shop->listItemPen[0]->imgSelectd->active_self());
  EXPECT_EQ(gpm().txtGem->text, "0");
}

// A balance at the top stays there: Next's +10 used to wrap it round to
// -2147483639, which then locked every purchase.
TEST_F(LevelFlowTest, NextsGemsSaturateAtTheTopOfTheBalance) {
  StartGame();
  record().StarRateGame = 5;
  // The first start is already at the top; the second is 4 below it, so adding 10 would pass the
  // top by 6. Both must end at the top exactly.
  for (const int32_t start : {INT32_MAX, INT32_MAX - 4}) {
    GoTo(1);
    record().Gem = start;
    StrokeHintPath();
    run_for(1.4f, kFrame);
    ASSERT_TRUE(shown(gpm().btnNext));
    tap(gpm().btnNext->get_component<engine::UIRect>()->screen_rect().center());
    run_for(1.0f, kFrame);
    EXPECT_EQ(gpm().currentLevel, 2);
    EXPECT_EQ(record().Gem, INT32_MAX) << start;
  }
}

}  // namespace

namespace puzzletest {
namespace {

// Adds nothing to the fixture; its own name keeps the cases that run without a loaded video in one
// group.
class NoVideoTest : public GamePlayTest {};

TEST_F(NoVideoTest, ARewardedButtonWithNoVideoToShowSaysSoAndPaysNothing) {
  ads = services::FakeAdvertStack::Start();  // nothing loaded
  StartGame();
  GoTo(4);  // no first-play hint
  struct Case {
    const char* what;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"HINT", [this] { gpm().btnHint->get_component<engine::UIButton>()->click(); }},
      {"WATCH", [this] {
         // The button is looked up by name inside the popup. If none matches, nothing is pressed
         // and the check for an advert request fails the case.
         gpm().OpenFreeGem();
         for (auto* b : gpm().popupFreeGem->get_components_in_children<engine::UIButton>(false))
           if (b->game_object().name == "BtnWatch") b->click();
       }},
      {"the ladder slot due", [this] {
         gpm().OpenFreeGem();
         gpm().listItemAdsGems[0]->game_object().get_component<engine::UIButton>()->click();
       }},
  };
  for (const Case& c : cases) {
    const int gems = record().Gem;
    trace.clear();
    // The notice has to be gone before the press, or one left from the case before would pass for
    // this one.
    ASSERT_FALSE(shown(gpm().noVideoNotice)) << c.what;
    c.press();
    step(1, kFrame);
    EXPECT_FALSE(events("advert_requested").empty()) << c.what;
    ASSERT_TRUE(shown(gpm().noVideoNotice)) << c.what << " did nothing the player can see";
    EXPECT_EQ(gpm().noVideoNotice->get_component_in_children<engine::UIText>()->text, "No video available right now");
    EXPECT_EQ(record().Gem, gems) << c.what;
    EXPECT_EQ(record().Count_Ads_Gem, 0) << c.what;
    EXPECT_FALSE(gpm().Watch_Hint) << c.what;
    // The time comes from the screen's own constant, with 0.2 s to spare, so the case follows if
    // the constant changes.
    run_for(puzzle::GamePlayManager::kNoVideoSeconds + 0.2f, kFrame);
    EXPECT_FALSE(shown(gpm().noVideoNotice)) << c.what << ": the notice is short";
    gpm().CloseFreeGem();
  }
}

TEST_F(NoVideoTest, TheNoticeReadsInEveryLanguage) {
  framework::LocalizationStore& store = framework::LocalizationStore::Instance();
  std::set<std::string> texts;
  for (const framework::Language& lang : framework::kLanguages) {
    store.SetCurrentLanguage(std::string(lang.name));
    const std::string text = framework::tr("Ads_NoVideo");
    EXPECT_FALSE(text.empty()) << lang.name;
    // Getting the key back in place of a text means the language has no entry for it.
    EXPECT_NE(text, "Ads_NoVideo") << lang.name;
    texts.insert(text);
  }
  // A set drops duplicates, so its size equals the number of languages just when no two share a
  // text. A new language whose wording matches another's would fail here.
  EXPECT_EQ(texts.size(), framework::kLanguages.size()) << "a language shows another's text";
}

}  // namespace
}  // namespace puzzletest

namespace puzzletest {
namespace {

class LanguageChangeTest : public GamePlayTest {};

TEST_F(LanguageChangeTest, ALanguagePickedAfterAWinKeepsTheWinNextAndTheReward) {
  InstallAds();
  // Has to be in place before the language changes, because it is what rebuilds the screen in
  // response.
  game::install_language_refresh();
  StartGame();
  record().StarRateGame = 5;  // no rate request in the way
  GoTo(4);
  StrokeHintPath();
  run_for(1.5f, kFrame);
  ASSERT_TRUE(gpm().show_win);
  ASSERT_TRUE(shown(gpm().btnNext));
  const int gems = record().Gem;
  // Cleared after the real win, so any win or save below could come only from the rebuild.
  trace.clear();

  framework::LocalizationStore::Instance().SetCurrentLanguage("French");
  step(5, kFrame);
  // Checks that a screen exists again before using it. Nothing read from the old screen is kept
  // across the change except plain numbers.
  ASSERT_NE(puzzle::GamePlayManager::Existing(), nullptr);
  EXPECT_EQ(gpm().textLevel->text, framework::tr("Level_Title") + " 4");
  EXPECT_NE(gpm().textLevel->text, "LEVEL 4") << "the screen is rebuilt in French";
  EXPECT_EQ(gpm().currentLevel, 4);
  EXPECT_TRUE(gpm().show_win) << "the win was thrown away";
  EXPECT_TRUE(shown(gpm().btnNext));
  EXPECT_TRUE(shown(gpm().btnX2Gem));
  EXPECT_FALSE(shown(gpm().btnHint));
  ASSERT_NE(level(), nullptr);
  EXPECT_TRUE(level()->isWin) << "the board shows the solved level";
  // The solved state is put back, not played again; a replay would report the win a second time
  // and run whatever follows a win.
  EXPECT_TRUE(events("level_won").empty()) << "no second win";
  EXPECT_TRUE(events("record_saved").empty());

  gpm().btnNext->get_component<engine::UIButton>()->click();
  step(3, kFrame);
  EXPECT_EQ(record().Level_Last_Play, 5);
  // Exactly one reward: the rebuild itself pays nothing, and the restored Next still adds its 10.
  EXPECT_EQ(record().Gem, gems + 10) << "Next still pays";
}

TEST_F(LanguageChangeTest, ALanguagePickedDuringPlayKeepsTheLevelPlayable) {
  InstallAds();
  game::install_language_refresh();
  StartGame();
  record().StarRateGame = 5;
  GoTo(4);
  framework::LocalizationStore::Instance().SetCurrentLanguage("German");
  step(5, kFrame);
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(gpm().currentLevel, 4);
  EXPECT_FALSE(gpm().show_win);
  EXPECT_FALSE(shown(gpm().btnNext));
  // The rebuilt board must come back unsolved, so the stroke below has a level to win; the rebuild
  // has to tell this case from the one after a win.
  EXPECT_FALSE(level()->isWin);
  StrokeHintPath();
  run_for(1.5f, kFrame);
  EXPECT_TRUE(gpm().show_win) << "the level can still be won";
}

}  // namespace
}  // namespace puzzletest
