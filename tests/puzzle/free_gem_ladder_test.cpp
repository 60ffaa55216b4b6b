// The free-gem ladder on the real game screen: only the slot due can be
// taken and it pays its own gems, the marks show what was paid, the ladder
// runs 0..7 and a new round starts with slot 1, the once-ever key is set on
// the first new round, a full ladder opens the gem chest, and an advert that
// is not watched to its reward changes nothing.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/gem_free_popup.h"
#include "game/gem_reward_box.h"
#include "progress/gems_rewards/item_ads_gem.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/gems_rewards/open_box.h"
#include "tests/puzzle/puzzle_fixture.h"

namespace puzzletest {
namespace {

class FreeGemLadderTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    InstallAds();
    StartGame();
    gpm().OpenFreeGem();
    step(2, kFrame);
  }
  progress::itemAdsGem& slot(int i) { return *gpm().listItemAdsGems[static_cast<size_t>(i)]; }
  // Taps the slot on screen and watches its advert to the reward.
  void Take(int i) {
    slot(i).game_object().get_component<engine::UIButton>()->click();
    WatchRewarded();
    step(1, kFrame);
  }
  // The ladder as a saved record would have it, with the popup opened on it.
  void SetLadder(int k) {
    record().Count_Ads_Gem = k;
    gpm().OpenFreeGem();
  }
  int key() { return eng().prefs().get_int("Feature_selected_End_7_Ads_Gem", 0); }
  int flying() {
    int n = 0;
    for (auto* f : gpm().game_object().get_components_in_children<progress::ItemFly>(false)) n += f->game_object().active_self();
    return n;
  }
};

TEST_F(FreeGemLadderTest, SlotSixFillsTheLadderThenTheNextRewardWrapsAndSetsTheKeyOnce) {
  ASSERT_EQ(gpm().listItemAdsGems.size(), 7u);
  SetLadder(6);
  const int gems = record().Gem;
  Take(6);
  EXPECT_EQ(record().Gem, gems + game::kLadderGems[6]);
  EXPECT_EQ(record().Count_Ads_Gem, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_TRUE(slot(i).imgClaimed->active_self()) << i;
    EXPECT_FALSE(slot(i).imgSelected->active_self()) << i;
  }
  EXPECT_EQ(key(), 0) << "a full ladder is not yet past a cycle";
  ASSERT_EQ(events("ladder_reward").size(), 1u);
  const nlohmann::json line = events("ladder_reward")[0].line;
  EXPECT_EQ(line["slot"], 6);
  EXPECT_EQ(line["gems"], game::kLadderGems[6]);
  EXPECT_EQ(line["from"], 6);
  EXPECT_EQ(line["to"], 7);
  EXPECT_EQ(line["balance"], record().Gem);
  EXPECT_EQ(events("advert_requested").back().line["placement"], "ads_free_gem");
  EXPECT_GT(flying(), 0) << "the slot's gems fly to the counter";
  // The record on disk already holds the new balance and ladder.
  progress::UserDataManager::Instance().Load();
  EXPECT_EQ(record().Count_Ads_Gem, 7);
  EXPECT_EQ(record().Gem, gems + game::kLadderGems[6]);

  // A full ladder: no slot can be tapped; the popup's button starts a new
  // round with the first slot, which is then the one ticked.
  const int before = record().Gem;
  const size_t asked = events("advert_requested").size();
  for (int i = 0; i < 7; ++i) Take(i);
  EXPECT_EQ(events("advert_requested").size(), asked) << "a slot asked for an advert on a full ladder";
  EXPECT_EQ(record().Gem, before);
  gpm().ViewAdsFreeGem();
  WatchRewarded();
  step(1, kFrame);
  EXPECT_EQ(record().Gem, before + game::kLadderGems[0]);
  EXPECT_EQ(record().Count_Ads_Gem, 1);
  EXPECT_EQ(key(), 1);
  EXPECT_TRUE(slot(0).imgClaimed->active_self());
  EXPECT_TRUE(slot(1).imgSelected->active_self());
  for (int i = 2; i < 7; ++i) EXPECT_TRUE(slot(i).imgLocked->active_self()) << i;

  // A second round leaves the key as it is: it marks the first one.
  eng().prefs().set_int("Feature_selected_End_7_Ads_Gem", 5);
  record().Count_Ads_Gem = 7;
  gpm().ViewAdsFreeGem();
  WatchRewarded();
  step(1, kFrame);
  EXPECT_EQ(record().Count_Ads_Gem, 1);
  EXPECT_EQ(key(), 5);
}

TEST_F(FreeGemLadderTest, OnlyTheSlotDueCanBeTakenAndTheMarksShowWhatWasPaid) {
  // A player who taps the richest slot again and again, then each slot in
  // turn from the last: only the slot due pays, once.
  const int start = record().Gem;
  for (int i = 0; i < 7; ++i) Take(6);
  EXPECT_TRUE(events("advert_requested").empty()) << "a slot not due asked for an advert";
  EXPECT_EQ(record().Gem, start) << "slot 7 paid before its turn";
  EXPECT_EQ(record().Count_Ads_Gem, 0);
  EXPECT_TRUE(events("ladder_reward").empty());
  int paid = 0;
  for (int round = 0; round < 7; ++round)
    for (int i = 6; i >= 0; --i) Take(i);
  for (const TraceLine& t : events("ladder_reward")) {
    paid += t.line["gems"].get<int>();
    EXPECT_EQ(t.line["slot"], t.line["from"]) << "a slot paid out of turn";
  }
  ASSERT_EQ(events("ladder_reward").size(), 7u);
  EXPECT_EQ(paid, 200);
  EXPECT_EQ(record().Count_Ads_Gem, 7);
  step(5, kFrame);
  progress::OpenBox* box = game::ExistingRewardBox();
  ASSERT_NE(box, nullptr);
  box->ClaimReward(1);
  EXPECT_EQ(record().Gem, start + 200 + game::kLadderChestGems);

  // Each state shows one mark.
  for (int k : {0, 3, 6, 7}) {
    record().Count_Ads_Gem = k;
    for (int i = 0; i < 7; ++i) slot(i).Init();
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE("ladder " + std::to_string(k) + " slot " + std::to_string(i));
      EXPECT_EQ(slot(i).imgClaimed->active_self(), i < k);
      EXPECT_EQ(slot(i).imgSelected->active_self(), i == k);
      EXPECT_EQ(slot(i).imgLocked->active_self(), i > k);
    }
  }
}

TEST_F(FreeGemLadderTest, ThePopupsButtonsPayTheSlotDueAndFillTheLadder) {
  // From the first slot to the chest through the popup's own button: the
  // ticks follow the slots paid and a full ladder opens the chest.
  const int start = record().Gem;
  for (int k = 0; k < 7; ++k) {
    gpm().ViewAdsFreeGem();
    WatchRewarded();
    step(1, kFrame);
    ASSERT_EQ(record().Count_Ads_Gem, k + 1);
    ASSERT_EQ(events("ladder_reward").back().line["slot"], k);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(slot(i).imgClaimed->active_self(), i <= k) << k << " " << i;
  }
  EXPECT_EQ(record().Gem, start + 200);
  step(5, kFrame);
  EXPECT_NE(game::ExistingRewardBox(), nullptr) << "a ladder filled through the popup's button opens the chest too";
  // The other button (opening the popup on the way) pays the slot due as well.
  record().Count_Ads_Gem = 4;
  const int gems = record().Gem;
  gpm().ClickBtnFreeGem();
  WatchRewarded();
  EXPECT_EQ(record().Gem, gems + game::kLadderGems[4]);
  EXPECT_EQ(record().Count_Ads_Gem, 5);
  progress::UserDataManager::Instance().Load();
  EXPECT_EQ(record().Count_Ads_Gem, 5) << "saved";
}

TEST_F(FreeGemLadderTest, EachStepPaysTheTappedSlotAndMovesTheMarks) {
  for (int k = 0; k < 6; ++k) {
    SetLadder(k);
    const int gems = record().Gem;
    Take(k);
    EXPECT_EQ(record().Gem, gems + slot(k).countGem) << k;
    EXPECT_EQ(record().Count_Ads_Gem, k + 1);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(slot(i).imgClaimed->active_self(), i <= k) << k << " " << i;
      EXPECT_EQ(slot(i).imgSelected->active_self(), i == k + 1) << k << " " << i;
    }
  }
  EXPECT_EQ(key(), 0);
  EXPECT_EQ(game::ExistingRewardBox(), nullptr) << "no chest before the ladder is full";
}

TEST_F(FreeGemLadderTest, ThePopupsWatchButtonTracesTheSlotItPays) {
  record().Count_Ads_Gem = 2;
  const int gems = record().Gem;
  trace.clear();
  gpm().ViewAdsFreeGem();
  WatchRewarded();
  ASSERT_EQ(events("ladder_reward").size(), 1u);
  const nlohmann::json line = events("ladder_reward")[0].line;
  EXPECT_EQ(line["slot"], 2);
  EXPECT_EQ(line["gems"], game::kLadderGems[2]);
  EXPECT_EQ(line["from"], 2);
  EXPECT_EQ(line["to"], 3);
  EXPECT_EQ(line["balance"], gems + game::kLadderGems[2]);
}

TEST_F(FreeGemLadderTest, AFullLadderOpensTheGemChest) {
  SetLadder(6);
  Take(6);
  step(5, kFrame);  // the box loads over a couple of frames
  progress::OpenBox* box = game::ExistingRewardBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->game_object().active_self());
  EXPECT_EQ(box->countObj, 1);
  EXPECT_EQ(box->itemIndex, std::vector<int>{game::kLadderChestGems});
}

TEST_F(FreeGemLadderTest, AnAdvertNotWatchedToItsRewardLeavesTheLadder) {
  struct Case {
    const char* what;
    bool shown;  // an advert was on screen (and closed early); the second case finds none loaded
  };
  for (const Case c : {Case{"closed before the reward", true}, Case{"no advert to show", false}}) {
    record().Count_Ads_Gem = 3;
    for (int i = 0; i < 7; ++i) slot(i).Init();
    const int gems = record().Gem;
    trace.clear();
    slot(3).game_object().get_component<engine::UIButton>()->click();
    if (c.shown) ads.SkipRewarded();
    step(2, kFrame);
    EXPECT_EQ(record().Gem, gems) << c.what;
    EXPECT_EQ(record().Count_Ads_Gem, 3) << c.what;
    EXPECT_TRUE(events("ladder_reward").empty()) << c.what;
    EXPECT_TRUE(slot(3).imgSelected->active_self()) << c.what;
    EXPECT_FALSE(slot(3).imgClaimed->active_self()) << c.what;
    EXPECT_EQ(flying(), 0) << c.what;
  }
}

}  // namespace
}  // namespace puzzletest
