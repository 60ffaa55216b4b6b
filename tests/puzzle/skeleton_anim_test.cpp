// The success animation's rules: a list of names plays in order and loops the
// last, a repeated request does not restart, a lower priority waits for a
// completed pass, completion on every pass of a loop; skin mixes and tints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "engine/render2d/skeleton_animation.h"
#include "puzzle/skeleton_anim/smart_anim.h"
#include "tests/support/engine_fixture.h"

namespace {

using puzzle::SkeletalExtensions;

// Plays a small skeleton, parsed from text, at a fixed 60 frames a second and reads the outcome
// from track entries, slots and drawn shapes. Requests go through SmartAnim, which takes a list of
// names, or through SkeletalExtensions, which keeps a priority entry for some of them. Both the
// extension's animations and SmartAnim's longer lists are watched on track 1, while a single name
// plays on track 0. The expected pass counts follow from the three animation lengths, so changing
// a length in the skeleton text changes them too.
constexpr float kDt = 1.0f / 60.0f;

// "enter" lasts 0.5 s, "wave" 0.3 s, "idle" 1 s.
const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
  "slots": [{"name": "Stickman/body", "bone": "root", "attachment": "box"},
            {"name": "swordsman/stickman_arm", "bone": "arm", "attachment": "box"},
            {"name": "Sword", "bone": "arm", "attachment": "blade"}],
  "skins": {"default": {"Stickman/body": {"box": [{"polygon": [[0,0],[1,0],[1,1]], "fill": "#ffffff"}]},
                        "swordsman/stickman_arm": {"box": [{"polygon": [[0,0],[1,0],[1,1]], "fill": "#ffffff"}]}},
            "blue": {"Sword": {"blade": [{"polyline": [[0,0],[0,2]], "stroke": "#0000ff"}]}},
            "red": {"Sword": {"blade": [{"polyline": [[0,0],[0,3]], "stroke": "#ff0000"}]},
                    "Stickman/body": {"box": [{"circle": [0,0], "radius": 1, "fill": "#ff0000"}]}}},
  "animations": {
    "enter": {"bones": {"root": {"scale": [{"time": 0, "x": 0.2, "y": 0.2}, {"time": 0.5, "x": 1, "y": 1}]}}},
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 0.3, "value": 30}]}}},
    "idle": {"bones": {"root": {"translate": [{"time": 0, "y": 0}, {"time": 0.5, "y": 0.2}, {"time": 1, "y": 0}]}}}
  }
})";

// Gives each test its own object with the parsed skeleton and nothing playing yet.
class SkeletonRulesTest : public testsupport::EngineTest {
 protected:
  engine::SkeletonAnimation* skel = nullptr;

  void SetUp() override {
    // The engine has to be up before an object can be created in it.
    EngineTest::SetUp();
    std::string error;
    auto data = engine::ParseSkeletonData(nlohmann::json::parse(kSkeleton), error);
    ASSERT_TRUE(data) << error;
    engine::GameObject* g = engine::create_object("anim");
    skel = g->add_component<engine::SkeletonAnimation>();
    skel->set_data(data);
  }

  // Null while nothing plays on track 1, so tests that dereference it must have started something
  // there first.
  const engine::TrackEntry* track1() const { return skel->state().GetCurrent(1); }
  // Adding a half rounds to the nearest whole frame: 0.3 s is 18 frames, where plain truncation
  // could give 17 if the float division lands just below.
  void seconds(float s) { step(static_cast<int>(s / kDt + 0.5f), kDt); }
};

TEST_F(SkeletonRulesTest, ListPlaysEachNameOnceThenLoopsTheLast) {
  struct Case {
    std::vector<std::string> names;
    // A name listed twice in a row is expected twice here.
    std::vector<std::string> seen;  // the track-1 animations in the order they played
  } cases[] = {
      {{"enter", "idle"}, {"enter", "idle"}},
      {{"enter", "wave", "idle"}, {"enter", "wave", "idle"}},
      {{"wave", "wave", "enter"}, {"wave", "wave", "enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.size());
    // Each case gets its own object, so no track or list position carries over; only the parsed
    // data is shared with the fixture.
    engine::GameObject* g = engine::create_object("anim");
    auto* s = g->add_component<engine::SkeletonAnimation>();
    s->set_data(skel->data());
    auto* smart = g->add_component<puzzle::SmartAnim>();
    smart->skeletonAnimation = s;
    smart->lsAnimation = c.names;
    smart->CheckAndSetUp();
    std::vector<std::string> seen;
    const engine::TrackEntry* last = nullptr;
    for (int f = 0; f < 240; ++f) {  // 4 s: every name but the last has played by then
      const engine::TrackEntry* e = s->state().GetCurrent(1);
      ASSERT_TRUE(e);
      // Entries are compared by address, not by name, so the second "wave" of a repeated pair
      // counts as a new start, while further passes of the looping entry add nothing.
      if (e != last) seen.push_back(e->animation);
      last = e;
      step(1, kDt);
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(last->loop);
    // The slowest case is "enter", "wave", "idle": the first two take 0.8 s, which leaves 3.2 s
    // for "idle" and so three full passes.
    EXPECT_GE(last->passes, 2);  // the last one went round and was not replaced
    // The list position stops at the last name, 1 for two names and 2 for three, however often
    // that name loops.
    EXPECT_EQ(smart->i, static_cast<int>(c.names.size()) - 1);
    engine::destroy(g);
    // Runs a frame after the destroy, before the next case builds its object.
    step();
  }
}

// A list of one takes a different road from longer lists: it loops on track 0 and leaves track 1
// empty. In 2.5 s the one-second "idle" completes two passes.
TEST_F(SkeletonRulesTest, SingleNameLoopsOnTheBaseTrack) {
  auto* smart = skel->game_object().add_component<puzzle::SmartAnim>();
  smart->skeletonAnimation = skel;
  smart->lsAnimation = {"idle"};
  smart->CheckAndSetUp();
  seconds(2.5f);
  const engine::TrackEntry* e = skel->state().GetCurrent(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->animation, "idle");
  EXPECT_EQ(e->passes, 2);
  EXPECT_EQ(track1(), nullptr);
}

TEST_F(SkeletonRulesTest, RepeatedRequestDoesNotRestart) {
  int completions = 0;
  SkeletalExtensions::SetAnimation(
      *skel, "enter", false, [&] { ++completions; }, 0);
  const engine::TrackEntry* first = track1();
  seconds(0.3f);
  // Asks for the same name with a higher priority and no callback; neither replaces what the first
  // request stored.
  const puzzle::AnimInfo again = SkeletalExtensions::SetAnimation(*skel, "enter", false, nullptr, 5);
  EXPECT_EQ(track1(), first);
  // About 0.3 s in; a restart would have put the time back near zero.
  EXPECT_GT(track1()->time, 0.25f);
  EXPECT_EQ(again.animName, "enter");
  EXPECT_EQ(again.priority, 0);  // the stored entry, not the request
  EXPECT_FLOAT_EQ(again.duration, 0.5f);
  // 0.6 s in all, past the 0.5 s length. "enter" does not loop, so it completes once, and
  // completing removes its priority entry.
  seconds(0.3f);
  EXPECT_EQ(completions, 1);  // the first callback stays in force
  EXPECT_EQ(SkeletalExtensions::Find(*skel), nullptr);
}

TEST_F(SkeletonRulesTest, LowerPriorityWaitsForACompletedPass) {
  SkeletalExtensions::SetAnimation(*skel, "enter", true, nullptr, 2);
  seconds(0.2f);
  // The returned info tells the caller which animation holds the track: a refused request gets
  // back the playing one, not its own.
  EXPECT_EQ(SkeletalExtensions::SetAnimation(*skel, "wave", false, nullptr, 1).animName, "enter");
  EXPECT_EQ(track1()->animation, "enter");
  // 0.6 s in all. The loop itself goes on, but its first completed pass at 0.5 s dropped the
  // priority 2 that kept "wave" out.
  seconds(0.4f);  // "enter" has completed a pass: its entry is gone
  EXPECT_EQ(SkeletalExtensions::Find(*skel), nullptr);
  EXPECT_EQ(SkeletalExtensions::SetAnimation(*skel, "wave", false, nullptr, 1).animName, "wave");
  EXPECT_EQ(track1()->animation, "wave");
  // An equal or higher priority takes over at once.
  EXPECT_EQ(SkeletalExtensions::SetAnimation(*skel, "idle", true, nullptr, 1).animName, "idle");
  EXPECT_EQ(track1()->animation, "idle");
  EXPECT_EQ(SkeletalExtensions::SetAnimation(*skel, "enter", true, nullptr, 3).animName, "enter");
  EXPECT_EQ(track1()->animation, "enter");
}

TEST_F(SkeletonRulesTest, CompletionOnEveryPassOfALoop) {
  int completions = 0;
  const puzzle::AnimInfo info = SkeletalExtensions::SetAnimation(
      *skel, "idle", true, [&] { ++completions; }, 0);
  EXPECT_FLOAT_EQ(info.duration, 1.0f);
  seconds(0.9f);
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(SkeletalExtensions::Find(*skel));
  // Passes end at 1, 2 and 3 s; stopping at 3.1 s keeps the count clear of rounding at a boundary.
  seconds(2.2f);  // 3.1 s
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(track1()->animation, "idle");
}

TEST_F(SkeletonRulesTest, PlayingAnimationMovesTheDrawnPicture) {
  SkeletalExtensions::SetAnimation(*skel, "enter", false, nullptr, 0);
  step(1, kDt);
  auto* pic = skel->game_object().get_component<engine::VectorPicture>();
  ASSERT_TRUE(pic);
  ASSERT_EQ(pic->shapes.size(), 2u);  // the sword has no attachment in the default skin
  // Copied as a number now, because the picture's points change as the animation plays. The point
  // is the polygon's (1, 0) corner on the root bone, so its x equals the root's scale: just over
  // 0.2 after one frame, and 1 once "enter" has ended.
  const float early = pic->shapes[0].points[1].x;
  seconds(0.5f);
  EXPECT_LT(early, 0.3f);
  EXPECT_NEAR(pic->shapes[0].points[1].x, 1.0f, 1e-4f);
}

TEST_F(SkeletonRulesTest, SkinMixCombinesInOrderAndTintTakesThePrefixedSlots) {
  // Both skins define the sword's blade, 2 long in "blue" and 3 long in "red". The mix keeps the
  // first skin's name but the last one's blade.
  SkeletalExtensions::SetAnimation(*skel, std::vector<std::string>{"blue", "red"}, glm::vec4(0, 1, 0, 1));
  ASSERT_TRUE(skel->skeleton().skin());
  EXPECT_EQ(skel->skeleton().skin()->name, "blue");
  const auto* blade = skel->skeleton().attachment(2);
  ASSERT_TRUE(blade);
  EXPECT_EQ(blade->shapes[0].points[1].y, 3.0f);  // the later skin's blade wins
  // A reference, so the checks after the next request see the slots as they are then.
  const auto& slots = skel->skeleton().slots();
  EXPECT_EQ(slots[0].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(slots[1].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(slots[2].color, glm::vec4(1));
  // Without the colour, a new mix puts the slots back to the setup pose.
  int done = 0;
  // This overload takes skins and a callback but no priority. With "blue" alone in the mix the
  // blade is 2 long again.
  SkeletalExtensions::SetAnimation(*skel, "wave", std::vector<std::string>{"blue"}, true, [&] { ++done; });
  EXPECT_EQ(slots[0].color, glm::vec4(1));
  EXPECT_EQ(skel->skeleton().attachment(2)->shapes[0].points[1].y, 2.0f);
  // "wave" lasts 0.3 s, so its loop completes at 0.3 and 0.6 s.
  seconds(0.65f);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(SkeletalExtensions::Find(*skel), nullptr);  // no priority table on this road
}

// A track and a slot colour are set by hand first, so the test can tell what each call touches:
// without overriding both survive, with it the track is emptied, the colour returns to white and
// the skeleton stays usable.
TEST_F(SkeletonRulesTest, InitializeRestartsOnlyWhenOverriding) {
  skel->state().SetAnimation(0, "wave", true);
  skel->skeleton().slots()[0].color = glm::vec4(0, 0, 1, 1);
  SkeletalExtensions::Initialize(*skel, false);
  EXPECT_TRUE(skel->state().GetCurrent(0));
  EXPECT_EQ(skel->skeleton().slots()[0].color, glm::vec4(0, 0, 1, 1));
  SkeletalExtensions::Initialize(*skel, true);
  EXPECT_EQ(skel->state().GetCurrent(0), nullptr);
  EXPECT_EQ(skel->skeleton().slots()[0].color, glm::vec4(1));
  ASSERT_TRUE(skel->valid());
}

}  // namespace
