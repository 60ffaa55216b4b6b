// Flying gems on the real game screen: they grow to full size, wait, fly the
// fanned-out path to the gem counter and go back to the pool, also while the
// game's time is stopped; and the path itself.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/engine.h"
#include "progress/gems_rewards/item_fly.h"
#include "tests/puzzle/puzzle_fixture.h"

namespace puzzletest {
namespace {

class ItemFlyTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    StartGame();
  }
  std::vector<progress::ItemFly*> active() {
    std::vector<progress::ItemFly*> out;
    for (auto* f : gpm().game_object().get_components_in_children<progress::ItemFly>(false))
      if (f->game_object().active_self()) out.push_back(f);
    return out;
  }
  glm::vec2 at(progress::ItemFly* f) { return f->get_component<engine::UIRect>()->anchored_position; }
  glm::vec3 counter() { return progress::ItemFly::UIPoint(*gpm().btnGem); }
};

TEST_F(ItemFlyTest, GemsGrowToFullSizeWaitThenArriveAndReturnToThePool) {
  const glm::vec3 start(540, 900, 0);
  gpm().CreatFlyGem(start);
  std::vector<progress::ItemFly*> gems = active();
  ASSERT_EQ(gems.size(), 6u);
  for (progress::ItemFly* f : gems) {
    EXPECT_EQ(f->trs, glm::vec3(glm::vec2(counter()), 0.0f));
    EXPECT_EQ(f->transform().local_scale(), glm::vec3(0.0f)) << "a gem starts unseen";
  }
  run_for(0.25f, kFrame);  // grown, none has left yet
  for (progress::ItemFly* f : gems) {
    EXPECT_NEAR(f->transform().local_scale().x, 1.0f, 1e-3f) << "full size, whatever scale the caller passed";
    EXPECT_NEAR(glm::distance(at(f), glm::vec2(start)), 0.0f, 1e-3f);
  }
  run_for(1.0f, kFrame);  // the longest wait (1 s) and the flight (0.2 s) are over
  EXPECT_TRUE(active().empty());
  ASSERT_EQ(gpm().listPool["GemFly"].size(), 6u);
  // The pool hands the same gems out again.
  gpm().CreatFlyGem(start);
  EXPECT_EQ(active().size(), 6u);
  EXPECT_TRUE(gpm().listPool["GemFly"].empty());
}

TEST_F(ItemFlyTest, GemsStartedWhileTimeIsStoppedStillGrowAndFlyAtOnce) {
  eng().time().set_time_scale(0.0f);
  gpm().CreatFlyGem({300, 500, 0});
  std::vector<progress::ItemFly*> gems = active();
  ASSERT_EQ(gems.size(), 6u);
  run_for(0.1f, kFrame);
  for (progress::ItemFly* f : gems) EXPECT_GT(f->transform().local_scale().x, 0.3f) << "it grows on real time";
  // Grow (0.15 s), then straight into the flight (0.2 s): no random wait.
  run_for(0.35f + 0.1f, kFrame);
  EXPECT_TRUE(active().empty()) << "every gem arrived and went back to the pool";
  EXPECT_EQ(gpm().listPool["GemFly"].size(), 6u);
}

TEST_F(ItemFlyTest, AWaitingGemFliesRightAfterGrowing) {
  gpm().CreateItemFly({200, 400, 0}, {900, 1800, 0}, true, glm::vec3(0.5f));
  ASSERT_EQ(active().size(), 1u);
  progress::ItemFly* f = active()[0];
  run_for(0.22f, kFrame);  // grown, 0.07 s into the flight
  EXPECT_GT(glm::distance(at(f), glm::vec2(200, 400)), 50.0f);
  run_for(0.2f, kFrame);
  EXPECT_FALSE(f->game_object().active_self());
}

TEST(ItemFlyPath, FivePointsWithTheBendTwoThirdsAlongAndFannedSideways) {
  struct Case {
    glm::vec3 p, t;
    float fan, unit;
  };
  const Case cases[] = {
      {{0, 0, 0}, {300, 0, 0}, 0.0f, 100.0f},       // no fan: the bend is on the line
      {{0, 0, 0}, {300, 0, 0}, 0.3f, 100.0f},       // to the left of the way
      {{0, 0, 0}, {300, 0, 0}, -0.3f, 100.0f},      // to the right
      {{1000, 1500, 0}, {1300, 1500, 0}, 0.3f, 100.0f},  // the same flight far from the origin
      {{200, 400, 0}, {900, 1800, 0}, -0.2f, 192.0f},
  };
  for (const Case& c : cases) {
    const auto pts = progress::ItemFly::FlightPath(c.p, c.t, c.fan, c.unit);
    EXPECT_EQ(pts[0], c.p);
    EXPECT_EQ(pts[1], c.p);
    EXPECT_EQ(pts[3], c.t);
    EXPECT_EQ(pts[4], c.t);
    const glm::vec2 d = glm::vec2(c.t - c.p);
    const float len = glm::length(d);
    const glm::vec2 side = glm::vec2(-d.y, d.x) / len;
    const glm::vec2 off = glm::vec2(pts[2]) - (glm::vec2(c.p) + d * (2.0f / 3.0f));
    // The offset is sideways only, its length grows with the flight's length
    // (in units) and its sign follows the fan.
    EXPECT_NEAR(glm::dot(off, d / len), 0.0f, 1e-2f);
    EXPECT_NEAR(glm::dot(off, side), len * c.fan * (len / c.unit) / 10.0f, 1e-2f);
  }
  // Moving the whole flight moves its path with it.
  const auto near = progress::ItemFly::FlightPath({0, 0, 0}, {300, 0, 0}, 0.3f, 100.0f);
  const auto far = progress::ItemFly::FlightPath({1000, 1500, 0}, {1300, 1500, 0}, 0.3f, 100.0f);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(far[2] - near[2], glm::vec3(1000, 1500, 0), 1e-3f)));
}

TEST(ItemFlyPath, PointsAlongTheLegsAtAnEvenSpeed) {
  const std::array<glm::vec3, 5> pts = {glm::vec3(0), glm::vec3(0), glm::vec3(300, 0, 0), glm::vec3(300, 400, 0),
                                        glm::vec3(300, 400, 0)};
  struct Case {
    float u;
    glm::vec3 want;
  };
  // 300 along x, then 400 along y: 700 in all.
  const Case cases[] = {{0.0f, {0, 0, 0}},          {150.0f / 700, {150, 0, 0}}, {300.0f / 700, {300, 0, 0}},
                        {500.0f / 700, {300, 200, 0}}, {1.0f, {300, 400, 0}},     {1.5f, {300, 400, 0}}};
  for (const Case& c : cases)
    EXPECT_TRUE(glm::all(glm::epsilonEqual(progress::ItemFly::PointOnPath(pts, c.u), c.want, 1e-2f))) << c.u;
  const std::array<glm::vec3, 5> still = {glm::vec3(7), glm::vec3(7), glm::vec3(7), glm::vec3(7), glm::vec3(7)};
  EXPECT_EQ(progress::ItemFly::PointOnPath(still, 0.5f), glm::vec3(7));
}

}  // namespace
}  // namespace puzzletest
