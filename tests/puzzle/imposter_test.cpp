// The imposter levels: the character's run / stop / leave cycle stepped frame
// by frame, taps on it, its ground line, which asset serves a level, and the
// imposter levels played on the real game screen.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/localization/localization.h"
#include "engine/physics2d/physics2d.h"
#include "engine/core/random.h"
#include "engine/render2d/render.h"
#include "engine/render2d/skeleton_animation.h"
#include "puzzle/imposter/imposter_control.h"
#include "puzzle/imposter/imposter_level.h"
#include "services/remote_config/remote_config_control.h"
#include "tests/puzzle/puzzle_fixture.h"
#include "tests/support/engine_fixture.h"

using puzzle::ImposterControl;
using puzzle::stateImposter;

namespace {

// Steps the engine one frame of 1/60 s at a time and compares the character's state, place and
// animation with the engine's clock. ImposterTest holds one character on an otherwise bare board,
// and its tests wait through StepUntil because the waits and the direction of a run are random.
// ImposterLevelsTest plays whole levels instead and sets the remote value that picks the asset. A
// change can be seen only between two steps, so the time checks allow a frame or two of slack.
constexpr float kFrame = 1.0f / 60.0f;

// The character alone on a board: a camera like the game's and the pieces an
// imposter level adds, built from the first imposter asset.
class ImposterTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must come before AttachImposter: the control takes its ground line from the screen's aspect
    // when it is created. 540 / 960 = 0.5625 gives a posY of -4.2.
    eng().input().set_screen_size(540, 960);
    // The fixed seed repeats the same waits and directions on each execution, so a failure can be
    // played again.
    engine::random().init_state(7);
    engine::GameObject* cam = engine::create_object("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().set_position({0, 0, -10});
    cam->add_component<engine::Camera>()->orthographic_size = 5.0f;
    board = engine::create_object("Level");
    character = puzzle::AttachImposter(*board, "LevelImposter/Level1");
    // A fatal failure in SetUp keeps the test body from running, so the helpers below may
    // dereference the character without a check.
    ASSERT_NE(character, nullptr);
  }
  ImposterControl& imp() { return *character->get_component<ImposterControl>(); }
  float x() { return character->transform().position().x; }
  double now() { return eng().time().time(); }
  // Reads track 0, where the character's animations are expected; with nothing on the track the
  // result is empty text, which matches none of the expected names.
  std::string playing() {
    engine::TrackEntry* t = character->get_component<engine::SkeletonAnimation>()->state().GetCurrent(0);
    return t ? t->animation : std::string();
  }
  // A stop in the middle does not count as running, so waiting on this during a stop ends when the
  // run resumes, not at a new run.
  bool running() { return imp().state == stateImposter::RunLeft || imp().state == stateImposter::RunRight; }
  // Steps until `pred` holds; false after `limit` seconds.
  template <class Pred>
  bool StepUntil(Pred pred, float limit) {
    // The limit is turned into whole frames, about 360 for 6 s. The test comes before the step, so
    // a condition that already holds costs no frame and the caller sees the first frame on which
    // it became true.
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (pred()) return true;
      step(1, kFrame);
    }
    // The loop ends on a step, so the state after that last step still has to be looked at.
    return pred();
  }
  glm::vec2 ScreenOf(glm::vec3 world) {
    const glm::vec3 s = engine::Camera::main()->world_to_screen_point(world);
    return {s.x, s.y};
  }

  engine::GameObject* board = nullptr;
  engine::GameObject* character = nullptr;
};

TEST_F(ImposterTest, ItsSkeletonHoldsTheFourStatesAndItsColliderIsTagged) {
  auto* skel = character->get_component<engine::SkeletonAnimation>();
  // Fatal, because the lines below read the skeleton's data.
  ASSERT_TRUE(skel->valid()) << "the character's skeleton did not load";
  for (const char* name : {"Idle", "Run", "Die", "Hand"}) {
    const engine::SkeletonAnimationData* a = skel->data()->find_animation(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_GT(a->duration, 0.0f) << name;
  }
  auto* box = character->get_component<engine::BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->game_object().tag, "Imposter");
}

TEST_F(ImposterTest, HidesAtStartThenFirstRunComesAfterWholeSecondsFromTwoToFour) {
  step(1, kFrame);
  EXPECT_TRUE(character->active_self()) << "woken on the frame after it hid itself";
  EXPECT_EQ(imp().state, stateImposter::Idle);
  const double woken = now();
  // The limit lies above the longest wait of 4 s, so running out of time means the run never came,
  // not that it was late.
  ASSERT_TRUE(StepUntil([&] { return running(); }, 6.0f));
  const double wait = now() - woken;
  EXPECT_GE(wait, 2.0 - kFrame);
  EXPECT_LE(wait, 4.0 + 2 * kFrame);
  // The range alone would let 2.5 s pass. Here a wait of 3.02 s rounds to 3 and is 0.02 off,
  // within the two frames (0.033 s), while 2.5 s is 0.5 off and fails.
  EXPECT_NEAR(wait, std::round(wait), 2 * kFrame) << "a whole number of seconds";
  EXPECT_EQ(playing(), "Run");
}

// Both directions: where the run begins, how the character faces, where it
// stops and what it plays there, where it leaves.
TEST_F(ImposterTest, EachRunStopsOnceInTheMiddleResumesAfterThreeSecondsAndLeaves) {
  struct Case {
    stateImposter dir;
    float start_x, scale_x;
    const char* stop_anim;
  };
  // Right comes first and left second; the lookups of cases and seen below rely on that order. The
  // sign of the x scale is the way the character faces.
  const Case cases[] = {{stateImposter::RunRight, -4.0f, 0.6f, "Hand"}, {stateImposter::RunLeft, 4.0f, -0.6f, "Idle"}};
  bool seen[2] = {false, false};
  step(1, kFrame);
  // Runs until both directions have been seen (the coin is fair; the seed fixed).
  for (int run = 0; run < 12 && !(seen[0] && seen[1]); ++run) {
    // From the second pass on this returns without a step, because the wait at the end of the
    // previous pass stopped on the first frame of the new run. That is why x can still be compared
    // with the exact starting place.
    ASSERT_TRUE(StepUntil([&] { return running(); }, 15.0f)) << "run " << run;
    const stateImposter dir = imp().state;
    const Case& c = cases[dir == stateImposter::RunRight ? 0 : 1];
    seen[dir == stateImposter::RunRight ? 0 : 1] = true;
    EXPECT_FLOAT_EQ(x(), c.start_x);
    EXPECT_FLOAT_EQ(character->transform().position().y, imp().posY);
    EXPECT_FLOAT_EQ(character->transform().local_scale().x, c.scale_x);
    EXPECT_FALSE(imp().isHand);

    int stops = 0;
    double stopped_at = 0, resumed_at = 0, left_at = 0;
    stateImposter prev = dir;
    float stop_x = 0;
    // Zero stands for "not left yet"; the clock is already past zero here, since the first run
    // comes after at least about 2 s. Comparing the state with the previous frame's tells entering
    // the stop from standing in it, and resuming from running on.
    while (left_at == 0) {
      step(1, kFrame);
      const stateImposter s = imp().state;
      if (s == stateImposter::Hand && prev != stateImposter::Hand) {
        ++stops;
        stopped_at = now();
        stop_x = x();
        // speed is a distance per frame at time scale 1, so the first position past 0 is at most
        // one such step beyond it.
        EXPECT_LT(std::fabs(x()), imp().speed + 1e-4f) << "stops on the frame it passes 0";
        EXPECT_TRUE(dir == stateImposter::RunRight ? x() > 0 : x() < 0);
        // The direction is kept during the stop because the state itself now says Hand; the run
        // must resume the same way.
        EXPECT_EQ(imp().cacheState, dir);
        EXPECT_EQ(playing(), c.stop_anim);
      } else if (s == stateImposter::Hand) {
        EXPECT_FLOAT_EQ(x(), stop_x) << "stands still while stopped";
      } else if (s == dir && prev == stateImposter::Hand) {
        resumed_at = now();
        EXPECT_EQ(playing(), "Run");
      } else if (s == stateImposter::Idle) {
        left_at = now();
      }
      prev = s;
      // Ends the loop with a failure if the character never becomes Idle, instead of hanging.
      ASSERT_LT(now(), 600.0) << "the run never ended";
    }
    // After resuming, x is still past 0, so a stop decided by position alone would happen again on
    // the next frame.
    EXPECT_EQ(stops, 1);
    // A stop without a resume fails here too: resumed_at would still be 0 and the difference not
    // near 3.
    EXPECT_NEAR(resumed_at - stopped_at, 3.0, 1.5 * kFrame);
    EXPECT_GT(std::fabs(x()), 5.0f);
    EXPECT_LT(std::fabs(x()), 5.0f + imp().speed + 1e-4f);
    // The next run waits a whole number of seconds from 10 to 14.
    ASSERT_TRUE(StepUntil([&] { return running(); }, 15.0f));
    const double wait = now() - left_at;
    EXPECT_GE(wait, 10.0 - kFrame) << "run " << run;
    EXPECT_LE(wait, 14.0 + 2 * kFrame) << "run " << run;
    EXPECT_NEAR(wait, std::round(wait), 2 * kFrame);
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ImposterTest, RunsMoveBySpeedTimesTheTimeScale) {
  step(1, kFrame);
  ASSERT_TRUE(StepUntil([&] { return running(); }, 6.0f));
  const float sign = imp().state == stateImposter::RunRight ? 1.0f : -1.0f;
  eng().time().set_time_scale(0.5f);
  const float before = x();
  step(4, kFrame);
  // Four frames at half time scale cover 4 * 0.5 = 2 times speed, towards the side the run heads
  // for.
  EXPECT_NEAR(x() - before, sign * 4 * imp().speed * 0.5f, 1e-4f);
}

TEST_F(ImposterTest, ASecondTapWhileDyingDoesNothing) {
  step(1, kFrame);
  ASSERT_TRUE(StepUntil([&] { return running(); }, 6.0f));
  // Lets the run move off its starting place, so the tap interrupts a run under way.
  step(10, kFrame);
  imp().ClickImposter();
  const double tapped = now();
  EXPECT_EQ(imp().state, stateImposter::Die);
  EXPECT_EQ(playing(), "Die");
  const float at = x();
  step(60, kFrame);
  imp().ClickImposter();  // a second tap, 1 s later
  EXPECT_EQ(imp().state, stateImposter::Die);
  EXPECT_FLOAT_EQ(x(), at) << "lies where it fell";
  ASSERT_TRUE(StepUntil([&] { return imp().state != stateImposter::Die; }, 5.0f));
  // The second tap comes 1 s after the first; had it restarted the delay, the character would get
  // up after about 4 s instead of 3.
  EXPECT_NEAR(now() - tapped, 3.0, 1.5 * kFrame) << "the first tap's Die, not one rescheduled by the second";
  EXPECT_EQ(imp().state, stateImposter::Idle);
  // After dying the character is put at 4 whichever way it was running.
  EXPECT_FLOAT_EQ(x(), 4.0f);
  const double died = now();
  ASSERT_TRUE(StepUntil([&] { return running(); }, 10.0f));
  // The wait after a death is 5 to 9 s, shorter than the 10 to 14 s after a run that left by
  // itself.
  EXPECT_GE(now() - died, 5.0 - kFrame);
  EXPECT_LE(now() - died, 9.0 + 2 * kFrame);
}

// Two delayed calls overlap here. The stop's end is due 3 s after the stop and the death's end 3 s
// after the tap, which comes 1 s into the stop. So at 3 s the character runs again in its old
// direction, and at 4 s the death's end still puts it to Idle at 4.
TEST_F(ImposterTest, TapDuringTheStopStillLetsTheScheduledEndHandRun) {
  step(1, kFrame);
  ASSERT_TRUE(StepUntil([&] { return imp().state == stateImposter::Hand; }, 12.0f));
  const stateImposter dir = imp().cacheState;
  const double stopped = now();
  step(60, kFrame);
  imp().ClickImposter();
  const double tapped = now();
  EXPECT_EQ(playing(), "Die");
  ASSERT_TRUE(StepUntil([&] { return imp().state != stateImposter::Die; }, 3.0f));
  EXPECT_NEAR(now() - stopped, 3.0, 1.5 * kFrame);
  EXPECT_EQ(imp().state, dir);
  EXPECT_EQ(playing(), "Run");
  // The small margin absorbs rounding in the summed frame times; the extra step after it gives the
  // delayed call a frame to run in.
  ASSERT_TRUE(StepUntil([&] { return now() - tapped >= 3.0 - 1e-6; }, 3.0f));
  step(1, kFrame);
  EXPECT_EQ(imp().state, stateImposter::Idle);
  EXPECT_FLOAT_EQ(x(), 4.0f);
}

TEST_F(ImposterTest, TapOnTheColliderLogsClickImposterAndATapBesideItDoesNot) {
  step(1, kFrame);
  ASSERT_TRUE(StepUntil([&] { return running(); }, 6.0f));
  // Runs begin 4 units from the middle, so this waits for the character to come near it, yet
  // returns before it reaches the stop at 0.
  ASSERT_TRUE(StepUntil([&] { return std::fabs(x()) < 1.5f; }, 3.0f));
  clear_logs();
  // Beside the character: nothing under the pointer, nothing logged.
  tap(ScreenOf({x(), 2.0f, 0}));
  EXPECT_FALSE(logged("Hit "));
  EXPECT_NE(imp().state, stateImposter::Die);
  // On its body (it stands on its origin).
  tap(ScreenOf(character->transform().position() + glm::vec3(0, 0.6f, 0)));
  EXPECT_TRUE(logged("Hit Imposter"));
  // Exactly one, so a tap handled twice would show.
  EXPECT_EQ(count_logged("Click Imposter"), 1);
  EXPECT_EQ(imp().state, stateImposter::Die);
}

TEST_F(ImposterTest, TapOnAnotherColliderIsLoggedAsAHitOnly) {
  engine::GameObject* other = engine::create_object("Rock");
  other->transform().set_position({1.0f, 1.0f, 0});
  // A trigger is enough to be hit by a tap; the log must name it without treating it as the
  // character.
  other->add_component<engine::BoxCollider2D>()->is_trigger = true;
  step(2, kFrame);
  clear_logs();
  tap(ScreenOf({1.0f, 1.0f, 0}));
  EXPECT_TRUE(logged("Hit Rock"));
  EXPECT_FALSE(logged("Click Imposter"));
}

TEST(ImposterGroundLine, FollowsTheScreenAspect) {
  struct Case {
    float aspect, posY;
  };
  // The line moves in steps, not smoothly: -4.2 at 0.5625 and 0.75, -4.25 at 0.5 and 0.56, -4.34
  // at 0.46 and 0.49. The values 0.56 and 0.49 sit just under a step and must already take the
  // lower line.
  const Case cases[] = {{0.5625f, -4.2f}, {0.5f, -4.25f},  {0.46f, -4.34f},
                        {0.56f, -4.25f},  {0.49f, -4.34f}, {0.75f, -4.2f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ImposterControl::PosYForAspect(c.aspect), c.posY) << c.aspect;
}

// Starts from the bare engine because ImposterTest would already have set a screen size and built
// a character.
class ImposterScreenAspectTest : public testsupport::EngineTest {};

TEST_F(ImposterScreenAspectTest, TakesItsGroundLineWhenCreated) {
  struct Case {
    int w, h;
    float posY;
  };
  for (const Case& c : {Case{540, 960, -4.2f}, Case{500, 1000, -4.25f}, Case{460, 1000, -4.34f}}) {
    eng().input().set_screen_size(c.w, c.h);
    engine::GameObject* g = engine::create_object("Imposter");
    EXPECT_FLOAT_EQ(g->add_component<ImposterControl>()->posY, c.posY) << c.w << "x" << c.h;
  }
}

TEST(ImposterAssetChoice, ImposterSetOnlyForTheFirstLevelsWhileTheValueIsAboveZero) {
  struct Case {
    int level, level_imposter;
    const char* asset;
  };
  // The value is the last level covered: 10 of 10 is served from the imposter set, 11 of 10 and 3
  // of 2 are not, and 0 or -3 covers none.
  const Case cases[] = {{1, 0, "GPlayLevel/Level1"},       {1, -3, "GPlayLevel/Level1"},
                        {1, 1, "LevelImposter/Level1"},    {1, 10, "LevelImposter/Level1"},
                        {10, 10, "LevelImposter/Level10"}, {11, 10, "GPlayLevel/Level11"},
                        {3, 2, "GPlayLevel/Level3"}};
  for (const Case& c : cases)
    EXPECT_EQ(puzzle::LevelAssetFor(c.level, c.level_imposter), c.asset) << c.level << "/" << c.level_imposter;
}

// ---- on the real game screen ----

class ImposterLevelsTest : public puzzletest::GamePlayTest {
 protected:
  void Remote(int imposter) {
    engine::GameObject* g = engine::create_object("RemoteConfig");
    // Keeps the value through scene changes, so one call serves a whole test until the object is
    // destroyed.
    engine::dont_destroy_on_load(*g);
    auto* rc = g->add_component<services::RemoteConfigControl>();
    rc->set_enabled(false);  // its start would open the scene again
    rc->level_imposter = imposter;
  }
  engine::GameObject* Character() {
    // Passing true includes inactive objects; the character hides itself at first and would
    // otherwise be missed.
    ImposterControl* c = engine::find_object_of_type<ImposterControl>(true);
    return c ? &c->game_object() : nullptr;
  }
  // The frames after the stroke give the level time to settle its result. A level that is gone
  // counts as not won.
  bool Won(const std::vector<glm::vec2>& path) {
    Stroke(path);
    step(3, puzzletest::kFrame);
    return level() && level()->isWin;
  }
};

TEST_F(ImposterLevelsTest, ServedWithTheCharacterOnlyWhileTheRemoteValueCoversTheLevel) {
  StartGame();
  record().StarRateGame = 5;
  Remote(10);
  GoTo(1);
  EXPECT_EQ(gpm().currentAsset(), "LevelImposter/Level1");
  ASSERT_NE(Character(), nullptr);
  step(2, puzzletest::kFrame);
  EXPECT_TRUE(Character()->active_self());
  GoTo(3);
  EXPECT_EQ(gpm().textContent->text, framework::tr(level()->Description)) << "the task of the level on screen, not of the last one";
  EXPECT_EQ(gpm().textContent->text, "Draw the string of the kite");
  GoTo(11);
  EXPECT_EQ(gpm().currentAsset(), "GPlayLevel/Level11");
  step(2, puzzletest::kFrame);
  EXPECT_EQ(Character(), nullptr) << "the character goes with its level";
  // With the object gone there is no remote value, and level 1 must come from the ordinary set
  // again.
  engine::destroy(engine::find("RemoteConfig"));
  step(1, puzzletest::kFrame);
  GoTo(1);
  EXPECT_EQ(gpm().currentAsset(), "GPlayLevel/Level1");
  EXPECT_EQ(Character(), nullptr);
}

// Every imposter level is fair: its path wins and so does a slightly smaller
// copy; the path moved aside, zig-zag scribbles over the points' box and a stroke out
// through a wall fail; tapping the character changes nothing. Each stroke is
// played on the level set up afresh.
TEST_F(ImposterLevelsTest, EveryImposterLevelWinsAlongItsPathAndNotOtherwise) {
  StartGame();
  record().StarRateGame = 5;
  Remote(10);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("imposter level " + std::to_string(n));
    GoTo(n);
    ASSERT_EQ(gpm().currentAsset(), puzzle::ImposterLevelPath(n));
    const std::vector<glm::vec2> hint = game::HintPath();
    ASSERT_GE(hint.size(), 5u);
    // centre becomes the mean of the points, about which the path is shrunk; lo and hi become the
    // corners of their box, which the scribbles span.
    glm::vec2 centre(0), lo = hint[0], hi = hint[0];
    for (auto p : hint) {
      centre += p / static_cast<float>(hint.size());
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Within this test the name hides the Stroke call that Won makes; Won is a separate member, so
    // it is not affected.
    struct Stroke {
      const char* what;
      std::vector<glm::vec2> path;
      bool wins;
    };
    // The empty paths are filled in below by index, so the order of these entries matters.
    std::vector<Stroke> strokes = {{"the hint path", hint, true},
                                   {"the path at 0.9", {}, true},
                                   {"the path 0.6 aside", {}, false},
                                   {"a 4-leg scribble", {}, false},
                                   {"a 4-leg scribble from the top", {}, false},
                                   {"through the bottom wall", {}, false}};
    for (auto p : hint) {
      strokes[1].path.push_back(centre + (p - centre) * 0.9f);
      strokes[2].path.push_back(p + glm::vec2(0.6f, 0.0f));
    }
    // Five points at quarter widths make four legs. Starting from the bottom the heights go low,
    // high, low, high, low; starting from the top they are swapped.
    for (int from_top : {0, 1}) {
      std::vector<glm::vec2>& z = strokes[3 + from_top].path;
      for (int k = 0; k <= 4; ++k)
        z.push_back({lo.x + (hi.x - lo.x) * float(k) / 4.0f, (k + from_top) % 2 ? hi.y : lo.y});
    }
    const float below = level()->listWall[2]->transform().position().y - 0.4f;
    // Goes down past the wall and back, then draws the entire hint path. The answer is complete,
    // so leaving through the wall is what must make it fail.
    strokes[5].path = {hint[0], {hint[0].x, below}, hint[0]};
    strokes[5].path.insert(strokes[5].path.end(), hint.begin() + 1, hint.end());
    for (const Stroke& st : strokes) {
      GoTo(n);
      EXPECT_EQ(Won(st.path), st.wins) << st.what;
    }
    GoTo(n);
    ASSERT_NE(Character(), nullptr);
    // Tapped and then solved without loading the level again, so anything the tap had changed
    // would still be there for the stroke.
    Character()->get_component<ImposterControl>()->ClickImposter();
    step(3, puzzletest::kFrame);
    EXPECT_FALSE(level()->isWin) << "a tap on the character is no stroke";
    EXPECT_TRUE(Won(hint)) << "the tap changed nothing of the level";
  }
}

}  // namespace
