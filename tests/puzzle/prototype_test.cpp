// The scene-per-level prototype: the judge's rules, the hint marks, strokes
// drawn through its level scenes, Next and Restart through the five scenes,
// the stored key "level", and the small helpers (angleTest, flashing,
// connectionLine).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/render2d/render.h"
#include "engine/ui/ui.h"
#include "framework/localization/localization.h"
#include "game/prototype_scenes.h"
#include "game/scenes.h"
#include "puzzle/prototype/angle_test.h"
#include "puzzle/prototype/checker.h"
#include "puzzle/prototype/connection_line.h"
#include "puzzle/prototype/flashing.h"
#include "puzzle/prototype/hint.h"
#include "puzzle/prototype/nextlevel.h"
#include "puzzle/prototype/prototype_scenes.h"
#include "tests/support/engine_fixture.h"

namespace {

// Drives the prototype with simulated input and calls its helpers directly. The scene tests open a
// level, turn world points into screen pixels, drag or tap there, and then read which objects are
// shown and the number stored under "level". The judge collects counts during a stroke and decides
// when the finger goes up, so a stroke has to end before its result is read. The helper tests use
// bare objects or plain static calls, and time moves on in steps of 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;

class PrototypeTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng().input().set_screen_size(540, 960);
    game::register_scenes(eng());
  }
  // An ASSERT in a helper only leaves the helper: if the scene fails to load, the test is marked
  // as failed but carries on with its next line.
  void Open(const std::string& scene) {
    ASSERT_TRUE(eng().scenes().load_scene_now(scene));
    step(2, kFrame);
  }
  std::string scene() { return eng().scenes().active_scene(); }
  // Looks the judge up on each call, so it stays right after a scene change. It dereferences the
  // result unchecked, so a scene with a judge must be open.
  puzzle::checker& judge() { return *puzzle::checker::Find(); }
  // An empty reference counts as not shown, so a missing object also satisfies a "not shown"
  // check.
  bool shown(const engine::Ref<engine::GameObject>& g) { return g && g->active_self(); }
  // True only when all five objects have switched over. False can therefore also mean a
  // half-switched scene, which is why the start state is checked object by object elsewhere.
  bool solved() {
    puzzle::checker& c = judge();
    return shown(c.second) && shown(c.stars) && shown(c.nextlevelbutton) && !shown(c.first) && !shown(c.hintbutton);
  }
  glm::vec2 px(glm::vec2 world) {
    const glm::vec3 s = engine::Camera::main()->world_to_screen_point({world, 0});
    return {s.x, s.y};
  }
  glm::vec2 point(int i) { return glm::vec2(engine::find("CheckPoint" + std::to_string(i))->transform().position()); }
  // A stroke through world points, a few frames per unit so every trigger is met.
  void Draw(const std::vector<glm::vec2>& world) {
    std::vector<glm::vec2> path;
    for (size_t i = 0; i + 1 < world.size(); ++i) {
      // A segment 1 unit long gives 1 / 0.08 = 12.5, cut to 12 steps. Segments shorter than 0.08
      // would give 0 steps and lose their starting point, hence the minimum of 1.
      const int n = std::max(1, static_cast<int>(glm::distance(world[i], world[i + 1]) / 0.08f));
      // k stops short of n, so a corner is added once, as the start of the next segment. The last
      // point has no next segment and is added after the loop; the list must not be empty.
      for (int k = 0; k < n; ++k) path.push_back(px(world[i] + (world[i + 1] - world[i]) * (float(k) / float(n))));
    }
    path.push_back(px(world.back()));
    drag(path, kFrame);
    step(2, kFrame);
  }
  void Press(const char* button) {
    engine::GameObject* b = engine::find(button);
    // Fails with the button's name if it is missing or hidden, before the pointer is used.
    ASSERT_TRUE(b && b->active_in_hierarchy()) << button;
    tap(b->get_component<engine::UIRect>()->screen_rect().center());
    step(2, kFrame);
  }
};

// The judge alone: counts reported by points and forbidden areas, judged on
// the frame the finger goes up.
TEST_F(PrototypeTest, JudgeSolvesOnlyOnAnExactCountAndStartsOverOtherwise) {
  struct Case {
    const char* what;
    int points;     // counter() calls in the stroke
    int forbidden;  // wrongdrawing() calls
    bool solves;
  };
  // The scene has 3 points, so 2 and 4 must both fail: the count has to match, not just be
  // reached. In the last row ten extra points must not make up for one forbidden touch.
  const Case cases[] = {
      {"every point once", 3, 0, true},
      {"one point missed", 2, 0, false},
      {"one point passed twice", 4, 0, false},
      {"a forbidden area touched", 3, 1, false},
      {"a forbidden area and ten more points", 13, 1, false},
  };
  for (const Case& c : cases) {
    Open("PrototypeLevel1");
    // The stored number outlives the scene, and a solved case leaves it at 2, so it is put back
    // for each case.
    engine::prefs().set_int("level", 1);
    ASSERT_EQ(judge().totalpoint, 3);
    ASSERT_FALSE(solved());
    for (int i = 0; i < c.points; ++i) judge().counter();
    for (int i = 0; i < c.forbidden; ++i) judge().wrongdrawing();
    step(3, kFrame);
    EXPECT_FALSE(solved()) << c.what << ": nothing is judged before the finger goes up";
    // The tap supplies the finger-up that triggers the judging. Its place in the corner must not
    // add to the count, or the exact match would be lost.
    tap({20, 20});
    EXPECT_EQ(solved(), c.solves) << c.what;
    EXPECT_EQ(engine::prefs().get_int("level", 1), c.solves ? 2 : 1) << c.what;
    if (!c.solves) {
      EXPECT_EQ(judge().presentcount, 0) << c.what << ": the next stroke starts from 0";
      // Three points solve the level only if both the count and the forbidden mark were cleared by
      // the failed stroke.
      for (int i = 0; i < 3; ++i) judge().counter();
      tap({20, 20});
      EXPECT_TRUE(solved()) << c.what << ": a clean stroke after it still solves";
    }
  }
}

TEST_F(PrototypeTest, StartShowsTheUnsolvedLevelAndHidesTheHintMarks) {
  Open("PrototypeLevel3");
  puzzle::checker& c = judge();
  EXPECT_TRUE(shown(c.first));
  EXPECT_TRUE(shown(c.hintbutton));
  EXPECT_FALSE(shown(c.second));
  EXPECT_FALSE(shown(c.stars));
  EXPECT_FALSE(shown(c.nextlevelbutton));
  EXPECT_EQ(c.totalpoint, 4);
  auto* h = engine::find("checker")->get_component<puzzle::hint>();
  // Keeps the loops over the marks from passing on an empty list.
  ASSERT_EQ(h->points.size(), 3u);
  for (auto& m : h->points) EXPECT_FALSE(m->active_self());
  Press("BtnHint");
  EXPECT_TRUE(h->onoroff);
  for (auto& m : h->points) EXPECT_TRUE(m->active_self());
  // Solving hides them again.
  Draw({point(1), point(2), point(3), point(4)});
  ASSERT_TRUE(solved());
  for (auto& m : h->points) EXPECT_FALSE(m->active_self());
}

TEST_F(PrototypeTest, DrawnStrokesThroughTheLevelScenes) {
  struct Case {
    const char* scene;
    std::vector<int> through;  // check points in stroke order
    // Because (0,0) means none, a detour through the origin can't be written in this table.
    glm::vec2 detour;          // a point visited after the first (0,0: none)
    bool solves;
  };
  const Case cases[] = {
      {"PrototypeLevel1", {1, 2, 3}, {}, true},
      {"PrototypeLevel1", {1, 2, 3, 2}, {}, false},  // the middle point twice
      {"PrototypeLevel1", {1, 3}, {}, true},         // a straight line meets the middle one on the way
      {"PrototypeLevel2", {1, 2, 3}, {}, true},
      {"PrototypeLevel2", {1, 2, 3}, {0.0f, 1.2f}, false},  // through the forbidden area
      {"PrototypeLevel4", {1, 2, 3, 4}, {}, true},
      {"PrototypeLevel5", {1, 2, 3, 4, 5}, {}, true},
      {"PrototypeLevel5", {1, 2, 3, 4}, {}, false},
  };
  for (const Case& c : cases) {
    Open(c.scene);
    std::vector<glm::vec2> path;
    for (size_t i = 0; i < c.through.size(); ++i) {
      path.push_back(point(c.through[i]));
      // With the detour, the stroke {1, 2, 3} runs from point 1 to (0, 1.2) and then on to points
      // 2 and 3.
      if (i == 0 && c.detour != glm::vec2(0)) path.push_back(c.detour);
    }
    Draw(path);
    EXPECT_EQ(solved(), c.solves) << c.scene << " through " << c.through.size() << " points";
    engine::GameObject* line = engine::find("Line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->tag, "line");
  }
}

TEST_F(PrototypeTest, LoaderOpensTheStoredLevelAndNextWalksThroughTheFiveScenes) {
  Open(puzzle::kPrototypeLoaderScene);
  step(2, kFrame);
  EXPECT_EQ(scene(), "PrototypeLevel1") << "no stored level: the first";
  EXPECT_TRUE(logged("1"));
  for (int n = 1; n <= game::kPrototypeLevelCount; ++n) {
    EXPECT_EQ(scene(), puzzle::PrototypeSceneName(n));
    auto* label = engine::find("LevelText")->get_component<engine::UIText>();
    EXPECT_EQ(label->text, framework::tr("Prototype_Level") + " " + std::to_string(n));
    // Called directly because the button is hidden until the level is solved. The fifth call comes
    // from the last scene and must lead back to the first.
    engine::find("checker")->get_component<puzzle::NEXTlevel>()->nextlevel();
    step(2, kFrame);
  }
  EXPECT_EQ(scene(), "PrototypeLevel1") << "past the last scene the prototype starts over";

  // Next is offered once the level is solved, and goes one scene on.
  Draw({point(1), point(2), point(3)});
  Press("BtnNext");
  EXPECT_EQ(scene(), "PrototypeLevel2");
  EXPECT_EQ(engine::prefs().get_int("level", 1), 2);

  // Restarting keeps the stored number; the loader opens it on the next start.
  Press("BtnRestart");
  EXPECT_EQ(scene(), "PrototypeLevel2");
  EXPECT_EQ(engine::prefs().get_int("level", 1), 2);
  // Stored while scene 2 is open, so opening scene 4 shows that the loader goes by the stored
  // number and not by the scene last played.
  engine::prefs().set_int("level", 4);
  clear_logs();
  Open(puzzle::kPrototypeLoaderScene);
  step(2, kFrame);
  EXPECT_EQ(scene(), "PrototypeLevel4");
  EXPECT_TRUE(logged("4"));
}

TEST_F(PrototypeTest, SolvingTheLastSceneStoresANumberTheLoaderOpensAsTheFirst) {
  Open("PrototypeLevel5");
  Draw({point(1), point(2), point(3), point(4), point(5)});
  ASSERT_TRUE(solved());
  // Solving scene 5 stores 5 + 1 = 6, which has no scene; the loader must fall back to the first.
  EXPECT_EQ(engine::prefs().get_int("level", 1), 6);
  Open(puzzle::kPrototypeLoaderScene);
  step(2, kFrame);
  EXPECT_EQ(scene(), "PrototypeLevel1");
}

TEST(PrototypeAngle, SignedAngleInTheGroundPlane) {
  struct Case {
    glm::vec3 from, to;
    float degrees;
  };
  // Height is ignored: (1,5,0) to (1,-3,1) is judged as (1,0) to (1,1) in x and z, which is 45. A
  // turn from x towards z is positive, and a vector with no ground part, such as (0,3,0), gives 0.
  const Case cases[] = {
      {{1, 0, 0}, {0, 0, 1}, 90.0f},    {{0, 0, 1}, {1, 0, 0}, -90.0f}, {{1, 0, 0}, {-1, 0, 0}, 180.0f},
      {{1, 5, 0}, {1, -3, 1}, 45.0f},   {{2, 0, 2}, {4, 9, 4}, 0.0f},   {{0, 3, 0}, {1, 0, 0}, 0.0f},
      {{1, 0, 1}, {-1, 0, -1}, 180.0f}, {{0, 0, -1}, {1, 0, 0}, 90.0f},
  };
  // 180 and -180 are the same half turn, so a difference of exactly 360 counts as a match.
  for (const Case& c : cases)
    EXPECT_NEAR(std::fabs(puzzle::angleTest::SignedAngle(c.from, c.to) - c.degrees) == 360.0f
                    ? 0.0f
                    : puzzle::angleTest::SignedAngle(c.from, c.to) - c.degrees,
                0.0f, 1e-3f)
        << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z;
}

TEST(PrototypeFlashing, OnForOddWholePartsOfTimeTimesSpeed) {
  struct Case {
    double time;
    float speed;
    bool shown;
  };
  // The whole part of time times speed decides: 3.1 x 0.5 = 1.55 gives 1, odd and shown, while 4.5
  // x 0.5 = 2.25 gives 2, even and hidden.
  const Case cases[] = {{0.5, 1, false}, {1.0, 1, true},  {1.99, 1, true},   {2.2, 1, false},
                        {0.6, 2, true},  {0.4, 2, false}, {3.1, 0.5f, true}, {4.5, 0.5f, false}};
  for (const Case& c : cases)
    EXPECT_EQ(puzzle::flashing::ShownAt(c.time, c.speed), c.shown) << c.time << " x" << c.speed;
}

class PrototypeComponentsTest : public testsupport::EngineTest {};

TEST_F(PrototypeComponentsTest, FlashingBlinksItsRendererEverySecond) {
  engine::GameObject* g = engine::create_object("Area");
  auto* r = g->add_component<engine::SpriteRenderer>();
  g->add_component<puzzle::flashing>()->_meshRend = r;
  // Samples fall half a second away from each switch, so small rounding in the summed frame times
  // can't change the result. The speed is left at its default.
  step(30, kFrame);  // 0.5 s
  EXPECT_FALSE(r->enabled());
  step(60, kFrame);  // 1.5 s
  EXPECT_TRUE(r->enabled());
  step(60, kFrame);  // 2.5 s
  EXPECT_FALSE(r->enabled());
}

TEST_F(PrototypeComponentsTest, ConnectionLineTurnsAboutTheVerticalAndStretchesToItsTarget) {
  struct Case {
    glm::vec3 target;
    float sale;
    float yaw, depth;
  };
  // Yaw comes from x and z alone, but depth uses the full distance times the factor: (3,4,0) lies
  // at yaw 90 and distance 5, and (0,0,-3) at distance 3 with factor 2 gives 6.
  const Case cases[] = {
      {{3, 4, 0}, 1, 90, 5}, {{0, 0, 2}, 1, 0, 2}, {{-2, 0, 0}, 0.5f, -90, 1}, {{0, 0, -3}, 2, 180, 6}};
  for (const Case& c : cases) {
    engine::GameObject* bar = engine::create_object("Bar");
    bar->transform().set_local_scale({0.2f, 0.3f, 1.0f});
    engine::GameObject* target = engine::create_object("Target");
    target->transform().set_position(c.target);
    auto* line = bar->add_component<puzzle::connectionLine>();
    line->connectTarget = target;
    line->distanceSale = c.sale;
    step(1, kFrame);
    const glm::vec3 e = bar->transform().euler_angles();
    // Brings the angle into -180 up to but not including 180: 270 becomes 810, then 90, then -90.
    // The expected yaw is wrapped the same way, so 180 turns into -180 on both sides.
    const float yaw = std::fmod(e.y + 540.0f, 360.0f) - 180.0f;
    const float want = std::fmod(c.yaw + 540.0f, 360.0f) - 180.0f;
    // Rounding can still put the two on opposite ends of the range, such as 179.995 against -180;
    // a gap above 359 is taken as equal.
    EXPECT_NEAR(std::fabs(yaw - want) > 359.0f ? 0.0f : yaw - want, 0.0f, 0.01f) << c.target.x << "," << c.target.z;
    // The added 0.5 keeps angles just below a full turn close to those just above zero: 359.998
    // becomes 0.498 and 0.002 becomes 0.502.
    EXPECT_NEAR(std::fmod(std::fabs(e.x) + 0.5f, 360.0f), 0.5f, 0.01f);
    EXPECT_NEAR(std::fmod(std::fabs(e.z) + 0.5f, 360.0f), 0.5f, 0.01f);
    EXPECT_NEAR(bar->transform().local_scale().z, c.depth, 1e-4f);
    EXPECT_FLOAT_EQ(bar->transform().local_scale().x, 0.2f);
    EXPECT_FLOAT_EQ(bar->transform().local_scale().y, 0.3f);
    engine::destroy(bar);
    engine::destroy(target);
    step(1, kFrame);
  }
}

TEST_F(PrototypeComponentsTest, AngleTestLogsTheAngleToTheOtherCube) {
  engine::GameObject* a = engine::create_object("Cube");
  a->transform().set_position({1, 0, 0});
  engine::GameObject* b = engine::create_object("OtherCube");
  // The height of 2 must not matter: seen from above this is (1,0) to (0,1), a turn of 90.
  b->transform().set_position({0, 2, 1});
  a->add_component<puzzle::angleTest>()->otherCube = b;
  clear_logs();
  step(1, kFrame);
  EXPECT_TRUE(logged("angle is 90"));
}

TEST(PrototypeSceneNumbers, NamesAndNumbersRoundTrip) {
  EXPECT_EQ(puzzle::PrototypeSceneName(0), "PrototypeLoader");
  EXPECT_EQ(puzzle::PrototypeSceneName(3), "PrototypeLevel3");
  // Goes past the five existing scenes and into two digits, since the conversion works on the name
  // alone.
  for (int n = 0; n <= 12; ++n) EXPECT_EQ(puzzle::PrototypeSceneNumber(puzzle::PrototypeSceneName(n)), n);
  // The digits must be the whole rest of the name and form a number from 1 up; 0 is refused here
  // because the loader has its own name.
  for (const char* other : {"GamePlay", "PrototypeLevel", "PrototypeLevel0", "PrototypeLevel2x", "PrototypeLevel-1"})
    EXPECT_EQ(puzzle::PrototypeSceneNumber(other), -1) << other;
}

}  // namespace
