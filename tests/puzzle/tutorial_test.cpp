// The tutorial hand of the first level: it traces the level's hint points in
// path order, one second per leg, wraps to the first point, reads the points
// afresh on every leg, starts over when shown again and stops when hidden.
#include <gtest/gtest.h>

#include "puzzle/tutorial/move_tutorial.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

class TutorialHandTest : public GamePlayTest {
 protected:
  // Level 1 with the given hint points; the game starts on its first play.
  void StartOn(const std::vector<glm::vec2>& hint) {
    level_files["Level1"] = MakeLevel("Draw", hint);
    restart();
    LoadScene();
    for (int i = 0; i < 10 && !shown(gpm().tutorial); ++i) step(1, kFrame);
    ASSERT_TRUE(shown(gpm().tutorial)) << "the first play of level 1 shows the hand";
    shown_at = eng().time().time();
  }
  double shown_at = 0;  // game time of the frame the hand was shown
  engine::GameObject& hand() { return *gpm().tutorial.get(); }
  glm::vec2 at() { return glm::vec2(hand().transform().position()); }
  glm::vec2 hintAt(int i) { return glm::vec2(level()->listHint[static_cast<size_t>(i)]->transform().position()); }
  // Steps until `seconds` have passed since `from` (game time).
  void StepTo(double from, double seconds) {
    while (eng().time().time() < from + seconds - 1e-6) step(1, kFrame);
  }
  static constexpr float kNear = 1e-3f;
  // Two frames of travel: when a leg ends is only known to a frame.
  static constexpr float kLegEnd = 0.12f;
};

TEST_F(TutorialHandTest, LegsOfOneSecondInPathOrderWrappingToTheFirstPoint) {
  StartOn({{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, 1.8f}});
  ASSERT_EQ(level()->listHint.size(), 3u);
  auto* mover = hand().get_component<puzzle::MoveTutorial>();
  EXPECT_FALSE(mover->anim->active_self()) << "its own animation is off while it moves";
  EXPECT_EQ(mover->index, 1) << "the first leg heads for point 1";
  EXPECT_LT(glm::distance(at(), hintAt(0)), kLegEnd) << "from point 0";
  StepTo(shown_at, 0.5);
  const glm::vec2 mid = at();
  EXPECT_GT(glm::distance(mid, hintAt(0)), 0.2f) << "it glides, it does not jump";
  EXPECT_GT(glm::distance(mid, hintAt(1)), 0.2f);

  // Each leg ends when the hand turns to the next point: record when and where.
  struct Turn {
    double time;
    int from, to;
    glm::vec2 at;
  };
  std::vector<Turn> turns;
  int heading = mover->index;
  while (eng().time().time() < shown_at + 5.5) {
    step(1, kFrame);
    if (mover->index != heading) {
      turns.push_back({eng().time().time(), heading, mover->index, at()});
      heading = mover->index;
    }
  }
  const int order[][2] = {{1, 2}, {2, 0}, {0, 1}, {1, 2}, {2, 0}};
  ASSERT_EQ(turns.size(), 5u);
  double previous = shown_at;
  for (size_t k = 0; k < turns.size(); ++k) {
    SCOPED_TRACE("leg " + std::to_string(k + 1));
    EXPECT_EQ(turns[k].from, order[k][0]);
    EXPECT_EQ(turns[k].to, order[k][1]);
    EXPECT_LT(glm::distance(turns[k].at, hintAt(turns[k].from)), kNear) << "the leg ends on its point";
    EXPECT_NEAR(turns[k].time - previous, 1.0, 1.5 * kFrame);
    previous = turns[k].time;
  }
}

TEST_F(TutorialHandTest, PositionsAreReadAfreshAtEachLeg) {
  StartOn({{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, 1.8f}});
  StepTo(shown_at, 0.5);
  // The third point moves while the hand is still on its first leg.
  level()->listHint[2]->transform().set_position({-1.0f, -1.6f, 0.0f});
  StepTo(shown_at, 2.0 + kFrame * 1.5);
  EXPECT_LT(glm::distance(at(), glm::vec2(-1.0f, -1.6f)), kLegEnd);
}

TEST_F(TutorialHandTest, ShowingAgainRestartsAtTheFirstPointAndHidingStopsTheLegs) {
  StartOn({{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, 1.8f}});
  StepTo(shown_at, 1.5);
  hand().set_active(false);
  const glm::vec2 left_at = at();
  step(200, kFrame);
  EXPECT_EQ(at(), left_at) << "no legs run while the hand is hidden";

  hand().set_active(true);
  shown_at = eng().time().time();
  EXPECT_LT(glm::distance(at(), hintAt(0)), kNear) << "it starts over at point 0";
  StepTo(shown_at, 1.0 + kFrame * 1.5);
  EXPECT_LT(glm::distance(at(), hintAt(1)), kLegEnd);
}

TEST_F(TutorialHandTest, WinningHidesTheHandAndItsLegsStop) {
  StartOn({{-1.5f, 0.0f}, {0.0f, 0.0f}, {1.5f, 0.0f}});
  record().StarRateGame = 5;
  StrokeHintPath();
  run_for(1.4f, kFrame);
  ASSERT_TRUE(gpm().show_win);
  EXPECT_FALSE(shown(gpm().tutorial));
  const glm::vec2 left_at = at();
  step(120, kFrame);
  EXPECT_EQ(at(), left_at);
}

TEST_F(TutorialHandTest, OneHintPointHoldsTheHandOnIt) {
  StartOn({{0.5f, 0.5f}});
  for (double t : {0.5, 1.2, 2.7}) {
    StepTo(shown_at, t);
    EXPECT_LT(glm::distance(at(), hintAt(0)), kNear) << t;
  }
  EXPECT_EQ(hand().get_component<puzzle::MoveTutorial>()->index, 0);
}

}  // namespace
