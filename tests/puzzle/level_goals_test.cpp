// Level goals through the real game screen and physics: strokes along the
// hint points win, walls fail a stroke, points count once per stroke, the
// win report's timing, the hint wave and the success presentation.
#include <gtest/gtest.h>

#include "puzzle/level_goals/point.h"
#include "puzzle/level_goals/point_animator.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

// Every case runs with the shape rule on (as shipped) and off: the points and
// walls judge the same either way.
class LevelGoalsTest : public GamePlayTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    eng().settings().set("puzzle.shape_rule", GetParam());
  }
};

TEST_P(LevelGoalsTest, StrokeThroughEveryPointWinsOnceWithTheReportAndNextOnTime) {
  StartGame();
  ASSERT_NE(level(), nullptr);
  const double released = StrokeHintPath();
  ASSERT_GT(released, 0);
  run_for(2.0f, kFrame);
  const auto won = events("level_won");
  ASSERT_EQ(won.size(), 1u);
  // WinLevel arrives 0.2 s after the release (within a frame)...
  EXPECT_NEAR(won[0].time - released, 0.2, kFrame + 1e-6);
  EXPECT_TRUE(gpm().show_win);
  EXPECT_TRUE(shown(gpm().btnNext));
  // ...and Next shows 1.0 s after that: not before.
  GoTo(1);
  trace.clear();
  const double again = StrokeHintPath();
  double next_at = -1;
  for (int i = 0; i < 120 && next_at < 0; ++i) {
    step(1, kFrame);
    if (shown(gpm().btnNext)) next_at = eng().time().time();
  }
  ASSERT_GT(next_at, 0);
  EXPECT_NEAR(next_at - again, 1.2, kFrame + 1e-6);
  // A second stroke on the solved level neither wins nor reports again.
  StrokeHintPath();
  run_for(1.5f, kFrame);
  EXPECT_EQ(events("level_won").size(), 1u);
  EXPECT_EQ(events("stroke_judged").size(), 1u);
}

TEST_P(LevelGoalsTest, TouchingAWallFailsEvenWithEveryPointPassed) {
  StartGame();
  struct Case {
    int level;
    const char* type;
  };
  for (const Case c : {Case{1, "Draw"}, Case{5, "Delete"}}) {
    GoTo(c.level);
    ASSERT_EQ(std::string(puzzle::ToString(level()->typeLevel)), c.type);
    std::vector<glm::vec2> path = game::HintPath();
    // Out through the bottom wall first, then along the path.
    const glm::vec3 wall = level()->listWall[2]->transform().position();
    const glm::vec2 below(path.front().x, wall.y - 0.6f);
    std::vector<glm::vec2> crossing = {path.front(), below, below, path.front()};
    crossing.insert(crossing.end(), path.begin() + 1, path.end());
    trace.clear();
    Stroke(crossing);
    run_for(1.5f, kFrame);
    const auto judged = events("stroke_judged");
    ASSERT_FALSE(judged.empty()) << c.type;
    EXPECT_TRUE(judged.front().line["wall"].get<bool>()) << c.type;
    EXPECT_EQ(judged.front().line["passed"], judged.front().line["total"]) << c.type;
    EXPECT_EQ(judged.front().line["result"], "fail") << c.type;
    EXPECT_FALSE(gpm().show_win) << c.type;
    // The failed stroke left nothing behind: the next clean stroke wins.
    EXPECT_FALSE(level()->collisionWall);
    StrokeHintPath();
    run_for(1.5f, kFrame);
    EXPECT_TRUE(gpm().show_win) << c.type;
  }
}

TEST_P(LevelGoalsTest, APointPassedTwiceCountsOnceAndCountsAgainNextStroke) {
  StartGame();
  GoTo(3);  // four points in a column
  const std::vector<glm::vec2> path = game::HintPath();
  ASSERT_EQ(path.size(), 4u);
  for (int round = 0; round < 2; ++round) {
    trace.clear();
    Stroke({path[0], path[1], path[0], path[1]});
    const auto judged = events("stroke_judged");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].line["passed"], 2) << "round " << round;
    EXPECT_EQ(judged[0].line["result"], "fail");
    EXPECT_EQ(level()->presentcount, 0);
    for (auto& h : level()->listHint) EXPECT_FALSE(h->get_component<puzzle::Point>()->isDone);
  }
}

TEST_P(LevelGoalsTest, WallsMoveNextToThePointsAtTheLevelsDistance) {
  StartGame();
  puzzle::LevelManager* lm = level();
  ASSERT_EQ(lm->listWall.size(), 4u);
  const float d = lm->distance;
  EXPECT_FLOAT_EQ(d, 1.8f);
  EXPECT_NEAR(lm->listWall[0]->transform().position().x, lm->posX_left - d, 1e-4f);
  EXPECT_NEAR(lm->listWall[1]->transform().position().x, lm->posX_right + d, 1e-4f);
  EXPECT_NEAR(lm->listWall[2]->transform().position().y, lm->posY_bottom - d, 1e-4f);
  EXPECT_NEAR(lm->listWall[3]->transform().position().y, lm->posY_top + d, 1e-4f);
  // Bounds are those of the hint points.
  float lo = 1e9f, hi = -1e9f;
  for (glm::vec2 p : game::HintPath()) {
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
  }
  EXPECT_FLOAT_EQ(lm->posX_left, lo);
  EXPECT_FLOAT_EQ(lm->posX_right, hi);
  EXPECT_EQ(lm->totalpoint, static_cast<int>(lm->listHint.size()));
}

TEST_P(LevelGoalsTest, LevelWithoutPointsIsSolvedByTheFirstCleanRelease) {
  level_files["Level1"] = MakeLevel("Draw", {});
  level_files["Level1"]["walls"]["left"]["position"] = {-2.0, 0};
  restart();
  StartGame();
  ASSERT_NE(level(), nullptr);
  EXPECT_EQ(level()->totalpoint, 0);
  // Without points the walls stay where the asset put them.
  EXPECT_NEAR(level()->listWall[0]->transform().position().x, -2.0f, 1e-4f);
  // A stroke into the left wall fails; a clean tap wins.
  Stroke({{-1.0f, 0.0f}, {-2.4f, 0.0f}});
  run_for(0.5f, kFrame);
  EXPECT_FALSE(gpm().show_win);
  tap(px({0.5f, 0.5f}));
  run_for(0.5f, kFrame);
  EXPECT_TRUE(gpm().show_win);
}

TEST_P(LevelGoalsTest, HintPulseLeavesThePointsHitAreaAlone) {
  StartGame();
  GoTo(4);
  ASSERT_NE(level(), nullptr);
  const std::vector<glm::vec2> path = game::HintPath();
  ASSERT_GE(path.size(), 2u);
  // A short stroke held beside the first point, away from the others, while
  // the hint wave pulses every point several times.
  const glm::vec2 out = glm::normalize(path[0] - path[1]);
  const glm::vec2 along(-out.y, out.x);
  struct Case {
    float gap;  // world units from the point's centre (its trigger radius is 0.3)
    bool counted;
  };
  for (const Case c : {Case{0.4f, false}, Case{0.2f, true}}) {
    GoTo(4);
    level()->ShowHint();
    const glm::vec2 mid = path[0] + out * c.gap;
    for (size_t i = 1; i < path.size(); ++i) ASSERT_GT(glm::distance(mid, path[i]), 1.2f);
    pointer_down(px(mid - along * 0.08f));
    pointer_move(px(mid + along * 0.08f));
    for (int f = 0; f < 120; ++f) pointer_move(px(mid + along * (f % 2 ? 0.08f : 0.079f)));
    puzzle::Point* first = level()->listHint[0]->get_component<puzzle::Point>();
    EXPECT_EQ(first->isDone, c.counted) << c.gap;
    EXPECT_EQ(level()->presentcount, c.counted ? 1 : 0) << c.gap;
    pointer_up(px(mid));
    step(2, kFrame);
  }
}

TEST_P(LevelGoalsTest, AStrokeIsJudgedOnlyByTheLevelItBeganOn) {
  // Level 2 has no points: any release that touched no wall would win it.
  level_files["Level2"] = MakeLevel("Draw", {});
  restart();
  StartGame();
  record().StarRateGame = 5;
  StrokeHintPath();
  run_for(1.4f, kFrame);
  ASSERT_TRUE(shown(gpm().btnNext));
  trace.clear();
  tap(gpm().btnNext->get_component<engine::UIRect>()->screen_rect().center());
  run_for(1.5f, kFrame);
  ASSERT_EQ(gpm().currentLevel, 2);
  EXPECT_FALSE(gpm().show_win);
  EXPECT_TRUE(events("stroke_judged").empty());
  tap(px({0.5f, 0.5f}));
  run_for(1.5f, kFrame);
  EXPECT_TRUE(gpm().show_win);

  // A finger put down on one level and drawn through every point of the
  // next: nothing is judged, and nothing it passed counts afterwards.
  GoTo(4);
  const std::vector<game::PointerFrame> frames =
      game::PlanStroke(game::HintPath(), game::StyleFor(puzzle::TypeLevel::Draw, kFrame));
  GoTo(1);
  game::Feed(frames.front());
  step(1, kFrame);
  record().Level_Last_Play = 4;
  gpm().SetupLevel();
  gpm().SetupUILevel();
  trace.clear();
  for (size_t i = 1; i < frames.size(); ++i) {
    game::Feed(frames[i]);
    step(1, kFrame);
  }
  run_for(1.5f, kFrame);
  EXPECT_FALSE(gpm().show_win);
  EXPECT_TRUE(events("stroke_judged").empty());
  EXPECT_EQ(level()->presentcount, 0);
  StrokeHintPath();
  run_for(1.5f, kFrame);
  EXPECT_TRUE(gpm().show_win);
}

TEST_P(LevelGoalsTest, HintWaveLightsAPointEveryQuarterSecondAndRestartsAfterAll) {
  StartGame();
  GoTo(2);  // six points; its first-play hint has already run by now
  record().End_Tut_Level2 = true;
  GoTo(2);
  std::vector<puzzle::PointAnimator*> anims;
  for (auto& h : level()->listHint) anims.push_back(h->get_component<puzzle::PointAnimator>());
  ASSERT_EQ(anims.size(), 6u);
  for (auto& h : level()->listHint) EXPECT_FALSE(h->get_component<engine::SpriteRenderer>()->enabled());
  level()->ShowHint();
  for (auto& h : level()->listHint) EXPECT_TRUE(h->get_component<engine::SpriteRenderer>()->enabled());
  // Point i first lights at i x 0.25 s, again 1.5 s later.
  const double start = eng().time().time();
  std::vector<double> first(6, -1), second(6, -1);
  std::vector<int> seen(6, 0);
  for (int f = 0; f < 200; ++f) {
    step(1, kFrame);
    for (size_t i = 0; i < 6; ++i) {
      if (anims[i]->plays() > seen[i]) {
        seen[i] = anims[i]->plays();
        if (seen[i] == 1) first[i] = eng().time().time() - start;
        if (seen[i] == 2) second[i] = eng().time().time() - start;
      }
    }
  }
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(first[i], 0.25 * static_cast<double>(i), kFrame + 1e-6) << "point " << i;
    EXPECT_NEAR(second[i] - first[i], 1.5, kFrame + 1e-6) << "point " << i;
    EXPECT_EQ(anims[i]->current_state(), "PointAnimation");
  }
}

TEST_P(LevelGoalsTest, SuccessHidesThePicturesAndPlaysTheAnimation) {
  StartGame();
  struct Case {
    int level;
    bool success_shown_at_start;
  };
  for (const Case c : {Case{1, false}, Case{5, true}}) {
    GoTo(c.level);
    puzzle::LevelManager* lm = level();
    EXPECT_TRUE(shown(lm->first));
    EXPECT_EQ(shown(lm->success), c.success_shown_at_start) << c.level;
    EXPECT_FALSE(shown(lm->anim));
    EXPECT_FALSE(shown(lm->iconSuccess));
    headless().recorder().clear();
    StrokeHintPath();
    step(2, kFrame);
    EXPECT_TRUE(lm->isWin);
    EXPECT_FALSE(shown(lm->first));
    EXPECT_FALSE(shown(lm->success));
    EXPECT_FALSE(shown(lm->hintInstan));
    EXPECT_TRUE(shown(lm->anim));
    bool achieved = false;
    for (auto& p : headless().recorder().played()) achieved = achieved || p.clip == progress::GameManager::Instance().audioAchieved->clip;
    EXPECT_TRUE(achieved) << c.level;
    run_for(0.5f, kFrame);
    // The screen's success icon sits at the level's anchor.
    EXPECT_TRUE(shown(gpm().iconSuccess));
    EXPECT_NEAR(glm::distance(gpm().iconSuccess->transform().position(), lm->iconSuccess->transform().position()), 0.0f,
                1e-4f);
  }
}

TEST_P(LevelGoalsTest, VibratesOnASolvedLevelOnlyWhenSwitchedOn) {
  int buzz = 0;
  eng().app().set_vibrator([&] { ++buzz; });
  StartGame();
  for (bool on : {false, true}) {
    record().VibrationEnabled = on;
    buzz = 0;
    GoTo(1);
    StrokeHintPath();
    run_for(0.3f, kFrame);
    EXPECT_EQ(buzz, on ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(ShapeRule, LevelGoalsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

}  // namespace
