// The reward box over the game screen: its cells, the opening that enables the
// claims, a claim and a doubled claim each paying once, and the amounts read
// from the cells' "x" texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/trace.h"
#include "game/gem_box_animator.h"
#include "game/gem_reward_box.h"
#include "game/scenes.h"
#include "progress/gems_rewards/item_fly.h"
#include "progress/gems_rewards/open_box.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"
#include "services/ads/fake_advert_stack.h"
#include "tests/support/engine_fixture.h"

namespace {

// Shows the reward box over the real GamePlay scene and follows the gems from a cell's text to the
// player's record. Open() fills the cells and lets the box load, the tests run time forward to the
// point where claims are enabled, and a claim is then made by button or by a direct call. Payment
// is checked in three places: the record in memory, the record loaded again from disk, and the
// trace events gathered by the fixture. The advert stack is a fake, so a test decides whether the
// video before the second share is watched or skipped.
constexpr float kFrame = 1.0f / 60.0f;

class RewardBoxTest : public testsupport::EngineTest {
 protected:
  // The advert stack is running with a rewarded video loaded before the scene comes up. The
  // listener is set last, so events from loading the scene stay out of the trace.
  void SetUp() override {
    EngineTest::SetUp();
    ads = services::FakeAdvertStack::Start();
    ads.LoadRewarded();
    game::register_scenes(eng());
    ASSERT_TRUE(eng().scenes().load_scene_now("GamePlay"));
    step(3, kFrame);
    game::Trace::SetListener([this](const nlohmann::json& l) { trace.push_back(l); });
  }
  // The listener captures this fixture, so it is taken off before the fixture goes.
  void TearDown() override {
    game::Trace::SetListener(nullptr);
    EngineTest::TearDown();
  }
  // Looked up anew at each call, so a check made after Load() reads the record as it is then.
  progress::UserData& record() { return progress::UserDataManager::Instance().GetService(); }
  // Shows the box with these cells and lets it load.
  progress::OpenBox& Open(int count, std::vector<int> ids, std::vector<std::string> values) {
    // The arguments are captured by value, so the callback does not depend on this call's locals.
    game::ShowRewardBox([=](progress::OpenBox& b) { b.InitObject(count, ids, values); });
    step(4, kFrame);
    progress::OpenBox* box = game::ExistingRewardBox();
    EXPECT_NE(box, nullptr);
    return *box;
  }
  // Asks for the whole chain of parents, because a cell can be active itself while its closed
  // container still hides it.
  bool shown(const progress::itemBox& c) { return c.cell->active_in_hierarchy(); }
  int flying() {
    int n = 0;
    for (auto* f : puzzle::GamePlayManager::Existing()->game_object().get_components_in_children<progress::ItemFly>(false))
      n += f->game_object().active_self();
    return n;
  }
  // A trace line without an "event" key reads as "" and is passed over instead of throwing.
  std::vector<nlohmann::json> events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (auto& l : trace)
      if (l.value("event", "") == name) out.push_back(l);
    return out;
  }
  std::vector<nlohmann::json> claims() const { return events("reward_box_claimed"); }
  services::FakeAdvertStack ads;
  std::vector<nlohmann::json> trace;
};

TEST(RewardBoxAmounts, GetIndexIdReadsTheNumberLeftOnceEveryXIsGone) {
  struct Case {
    const char* text;
    int want;
  };
  // The x is removed wherever it stands and the rest must be a whole number: "120x" leaves 120,
  // "x5a" leaves "5a" and counts as 0. The last text leaves a number too large for a 32-bit int,
  // which also gives 0.
  const Case cases[] = {
      {"x50", 50}, {"x120", 120}, {"120x", 120}, {"xx7", 7}, {"x 30", 30},  // the x may sit anywhere
      {"50", 0},   {"", 0},       {"x", 0},      {"abc", 0},               // no x, or nothing left: nothing
      {"x-5", 0},  {"x5a", 0},    {"x99999999999", 0},                      // only a plain count pays
  };
  for (const Case& c : cases) EXPECT_EQ(progress::OpenBox::GetIndexId(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(RewardBoxTest, TheBoxOpensItsCellsThenEnablesTheClaims) {
  progress::OpenBox& box = Open(2, {0, 1}, {"x50", "x1"});
  ASSERT_EQ(box.listITemBox.size(), 3u);
  EXPECT_TRUE(box.game_object().active_self());
  EXPECT_FALSE(box.btnClaim->interactable) << "no claim before the box is open";
  EXPECT_FALSE(box.btnClaimX2->game_object().active_self());
  EXPECT_FALSE(box.rewardtransform->active_self()) << "the cells wait for the lid";
  EXPECT_EQ(box.anim->Current(), progress::BoxAnimator::kOpen);
  // Two cells in use with their pictures and texts; the third hidden.
  EXPECT_TRUE(box.listITemBox[0].cell->active_self());
  EXPECT_TRUE(box.listITemBox[1].cell->active_self());
  EXPECT_FALSE(box.listITemBox[2].cell->active_self());
  EXPECT_EQ(box.listITemBox[0].imgItem->sprite, "gem");
  EXPECT_EQ(box.listITemBox[1].imgItem->sprite, "pen");
  EXPECT_EQ(box.listITemBox[0].txtCount->text, "x50");
  // itemIndex holds the amounts read from the texts, not the item ids: "x50" and "x1" give 50 and
  // 1.
  EXPECT_EQ(box.itemIndex, (std::vector<int>{50, 1}));

  run_for(game::GemBoxAnimator::kExplodeAt + 0.05f, kFrame);
  EXPECT_TRUE(box.rewardtransform->active_self());
  EXPECT_TRUE(shown(box.listITemBox[0]));
  EXPECT_FALSE(box.btnClaim->interactable);
  // Together with the run above this ends 0.05 s past the full opening time; until then the cells
  // are visible but cannot be claimed.
  run_for(game::GemBoxAnimator::kOpenSeconds - game::GemBoxAnimator::kExplodeAt, kFrame);
  EXPECT_TRUE(box.btnClaim->interactable);
  EXPECT_TRUE(box.btnClaimX2->interactable);
  EXPECT_TRUE(box.btnClaimX2->game_object().active_self());
  EXPECT_EQ(box.anim->Current(), progress::BoxAnimator::kEnd);
}

TEST_F(RewardBoxTest, AClaimAndADoubledClaimEachPayOnce) {
  struct Case {
    const char* what;
    int multiplier;
  };
  const Case cases[] = {{"claim", 1}, {"double claim called directly", 2}};
  // The second round reuses the scene and the record of the first, so the starting gems are read
  // again and the trace is cleared each time.
  for (const Case& c : cases) {
    // Gems in two cells, a value without "x" and a cell of another item.
    progress::OpenBox& box = Open(3, {0, 0, 2}, {"x120", "40", "x9"});
    run_for(game::GemBoxAnimator::kOpenSeconds + 0.05f, kFrame);
    const int gems = record().Gem;
    trace.clear();
    if (c.multiplier == 1) {
      box.btnClaim->click();
    } else {
      // A direct call goes round the button and its video, so both shares are paid at once: 240
      // gems.
      box.ClaimReward(c.multiplier);
    }
    // Only the first cell pays: "40" has no x and reads as 0, and the third cell holds an item
    // other than gems.
    EXPECT_EQ(record().Gem, gems + 120 * c.multiplier) << c.what;
    EXPECT_GT(flying(), 0) << c.what << ": the cell's gems fly to the counter";
    for (const progress::itemBox& cell : box.listITemBox) EXPECT_FALSE(cell.cell->active_self()) << c.what;
    EXPECT_FALSE(box.btnClaim->interactable) << c.what;
    EXPECT_FALSE(box.btnClaimX2->interactable) << c.what;
    EXPECT_EQ(box.anim->Current(), progress::BoxAnimator::kClaimGift) << c.what;
    // Whichever claim lands second finds nothing left to pay.
    box.ClaimReward(1);
    box.ClaimReward(2);
    EXPECT_EQ(record().Gem, gems + 120 * c.multiplier) << c.what;
    // The two calls above must not leave a claim event either, so one event remains.
    ASSERT_EQ(claims().size(), 1u) << c.what;
    EXPECT_EQ(claims()[0]["gems"], 120 * c.multiplier);
    EXPECT_EQ(claims()[0]["multiplier"], c.multiplier);
    // The record on disk holds the payment.
    progress::UserDataManager::Instance().Load();
    EXPECT_EQ(record().Gem, gems + 120 * c.multiplier) << c.what;
    // The box closes once its claim has played.
    run_for(game::GemBoxAnimator::kClaimSeconds + 0.6f, kFrame);
    EXPECT_FALSE(box.game_object().active_self()) << c.what;
  }
}

TEST_F(RewardBoxTest, TheDoubleClaimPaysAndSavesTheSingleShareBeforeItsVideoAndTheSecondAfter) {
  struct Case {
    const char* what;
    bool watched;  // the video is watched to its reward
  };
  for (const Case c : {Case{"video watched", true}, Case{"video closed early", false}}) {
    progress::OpenBox& box = Open(3, {0, 0, 2}, {"x120", "40", "x9"});
    run_for(game::GemBoxAnimator::kOpenSeconds + 0.05f, kFrame);
    const int gems = record().Gem;
    trace.clear();
    // The button pays 120 at once, before the video's outcome is known; a watched video adds the
    // second 120 later, for 240 in all.
    box.btnClaimX2->click();
    // A game killed during the video keeps the single share.
    EXPECT_EQ(record().Gem, gems + 120) << c.what;
    progress::UserDataManager::Instance().Load();
    EXPECT_EQ(record().Gem, gems + 120) << c.what << ": saved before the video";
    EXPECT_FALSE(box.btnClaim->interactable) << c.what;
    EXPECT_FALSE(box.btnClaimX2->interactable) << c.what;
    if (c.watched) {
      ads.WatchRewarded();
    } else {
      ads.SkipRewarded();
    }
    // Loads the next video, so the following round's button has one to show.
    ads.LoadRewarded();
    step(2, kFrame);
    const int want = gems + (c.watched ? 240 : 120);
    EXPECT_EQ(record().Gem, want) << c.what;
    // Nothing pays a third time: not the buttons, not a late second reward.
    box.ClaimReward(1);
    box.ClaimReward(2);
    EXPECT_EQ(record().Gem, want) << c.what;
    progress::UserDataManager::Instance().Load();
    EXPECT_EQ(record().Gem, want) << c.what << ": the doubling is saved";
    // The second share is traced under its own event name, and a skipped video leaves none.
    EXPECT_EQ(events("reward_box_doubled").size(), c.watched ? 1u : 0u) << c.what;
    run_for(game::GemBoxAnimator::kClaimSeconds + 0.6f, kFrame);
    EXPECT_FALSE(box.game_object().active_self()) << c.what;
  }
}

TEST_F(RewardBoxTest, AGemAmountFillsOneGemCell) {
  // With a single number InitObject sets up one gem cell and writes its text itself, "x75" for 75.
  game::ShowRewardBox([](progress::OpenBox& b) { b.InitObject(75); });
  step(4, kFrame);
  progress::OpenBox* box = game::ExistingRewardBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->countObj, 1);
  EXPECT_EQ(box->itemid, std::vector<int>{progress::OpenBox::kGemItem});
  EXPECT_EQ(box->listITemBox[0].txtCount->text, "x75");
  const int gems = record().Gem;
  // Called straight after loading, without waiting for the opening to finish: 75 doubled pays 150.
  box->ClaimReward(2);
  EXPECT_EQ(record().Gem, gems + 150);
}

}  // namespace
