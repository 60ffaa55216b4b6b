// A failed stroke says why on the board: exactly the points it missed flash,
// or the wall it touched does; the judging and the hint stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "puzzle/level_goals/point.h"
#include "puzzle/level_goals/stroke_feedback.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

class StrokeFeedbackTest : public GamePlayTest {
 protected:
  puzzle::StrokeFeedback& feedback() {
    auto* f = level()->get_component<puzzle::StrokeFeedback>();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  engine::SpriteRenderer& sprite(const engine::Ref<engine::GameObject>& g) {
    return *g->get_component<engine::SpriteRenderer>();
  }
  // Indices of the hint points whose picture shows at this moment.
  std::set<size_t> points_showing() {
    std::set<size_t> out;
    for (size_t i = 0; i < level()->listHint.size(); ++i)
      if (sprite(level()->listHint[i]).enabled()) out.insert(i);
    return out;
  }
  std::set<size_t> walls_showing() {
    std::set<size_t> out;
    for (size_t i = 0; i < level()->listWall.size(); ++i)
      if (auto* s = level()->listWall[i]->get_component<engine::SpriteRenderer>(); s && s->enabled()) out.insert(i);
    return out;
  }
  nlohmann::json judged() {
    const auto j = events("stroke_judged");
    EXPECT_EQ(j.size(), 1u);
    return j.empty() ? nlohmann::json() : j.back().line;
  }
  // The rest of a flash, then the hint path: the judging still works as before.
  void FlashEndsAndTheHintPathStillWins() {
    // The pieces blink for the flash; a shape text stays up a little longer.
    run_for(puzzle::StrokeFeedback::kFlashSeconds + 0.1f, kFrame);
    EXPECT_TRUE(points_showing().empty());
    EXPECT_TRUE(walls_showing().empty());
    if (!feedback().text().empty()) run_for(puzzle::StrokeFeedback::kTextSeconds - puzzle::StrokeFeedback::kFlashSeconds, kFrame);
    EXPECT_FALSE(feedback().flashing());
    EXPECT_TRUE(points_showing().empty());
    EXPECT_TRUE(walls_showing().empty());
    StrokeHintPath();
    run_for(1.5f, kFrame);
    EXPECT_TRUE(gpm().show_win);
  }
};

TEST_F(StrokeFeedbackTest, AStrokeThatMissesPointsFlashesExactlyThoseItMissed) {
  StartGame();
  struct Case {
    int level;
    std::vector<size_t> drawn;  // the hint points the stroke goes through, in order
  };
  // A draw level and a delete level; the missed points lie at the end or at the start.
  for (const Case& c : {Case{1, {0, 1, 2}}, Case{1, {2, 3, 4}}, Case{5, {0, 1}}}) {
    GoTo(c.level);
    const std::vector<glm::vec2> hint = game::HintPath();
    std::vector<glm::vec2> path;
    for (size_t i : c.drawn) path.push_back(hint[i]);
    std::set<size_t> missed;
    for (size_t i = 0; i < hint.size(); ++i)
      if (std::find(c.drawn.begin(), c.drawn.end(), i) == c.drawn.end()) missed.insert(i);
    trace.clear();
    Stroke(path);
    const nlohmann::json j = judged();
    EXPECT_EQ(j["result"], "fail");
    EXPECT_FALSE(j["wall"].get<bool>());
    std::set<size_t> reported;
    for (auto& m : j["missed"]) reported.insert(m.get<size_t>());
    EXPECT_EQ(reported, missed) << "level " << c.level;
    EXPECT_EQ(j["passed"].get<size_t>(), hint.size() - missed.size());
    // Lit at once in the flash colour, and nothing else.
    EXPECT_TRUE(feedback().flashing());
    EXPECT_EQ(points_showing(), missed) << "level " << c.level;
    EXPECT_TRUE(walls_showing().empty());
    for (size_t i : missed) EXPECT_EQ(sprite(level()->listHint[i]).color, puzzle::StrokeFeedback::kPointColour);
    // The stroke was reset as before: nothing counts into the next one.
    EXPECT_EQ(level()->presentcount, 0);
    for (auto& h : level()->listHint) EXPECT_FALSE(h->get_component<puzzle::Point>()->isDone);
    // It blinks: off between blinks, on again in the next one.
    run_for(puzzle::StrokeFeedback::kBlinkSeconds * 0.8f, kFrame);
    EXPECT_TRUE(points_showing().empty());
    run_for(puzzle::StrokeFeedback::kBlinkSeconds * 0.3f, kFrame);
    EXPECT_EQ(points_showing(), missed);
    FlashEndsAndTheHintPathStillWins();
  }
}

TEST_F(StrokeFeedbackTest, AStrokeThatTouchesAWallFlashesThatWallOnly) {
  StartGame();
  struct Case {
    int level;
    size_t wall;  // left, right, bottom, top
  };
  for (const Case& c : {Case{1, 2}, Case{1, 0}, Case{5, 3}}) {
    GoTo(c.level);
    std::vector<glm::vec2> path = game::HintPath();
    const glm::vec3 w = level()->listWall[c.wall]->transform().position();
    const glm::vec2 out = c.wall < 2 ? glm::vec2(w.x + (c.wall == 0 ? -0.6f : 0.6f), path.front().y)
                                     : glm::vec2(path.front().x, w.y + (c.wall == 2 ? -0.6f : 0.6f));
    std::vector<glm::vec2> crossing = {path.front(), out, out, path.front()};
    crossing.insert(crossing.end(), path.begin() + 1, path.end());
    trace.clear();
    Stroke(crossing);
    const nlohmann::json j = judged();
    EXPECT_EQ(j["result"], "fail");
    EXPECT_TRUE(j["wall"].get<bool>());
    EXPECT_EQ(j["passed"], j["total"]);
    EXPECT_EQ(walls_showing(), std::set<size_t>{c.wall}) << "level " << c.level << " wall " << c.wall;
    EXPECT_TRUE(points_showing().empty()) << "every point was passed";
    auto* s = level()->listWall[c.wall]->get_component<engine::SpriteRenderer>();
    EXPECT_EQ(s->color, puzzle::StrokeFeedback::kWallColour);
    // The picture covers the wall's own box.
    EXPECT_EQ(s->size, level()->listWall[c.wall]->get_component<engine::BoxCollider2D>()->size);
    EXPECT_FALSE(level()->collisionWall);
    FlashEndsAndTheHintPathStillWins();
  }
}

TEST_F(StrokeFeedbackTest, ATapGivesNoPointAwayAndANewStrokeEndsTheFlash) {
  StartGame();
  GoTo(1);  // again, without the first play's hint
  const std::vector<glm::vec2> hint = game::HintPath();
  // A tap away from every point passes none: showing the missed points
  // would show them all, which is the hint.
  const glm::vec2 away(level()->posX_left - 1.0f, level()->posY_bottom - 1.0f);
  trace.clear();
  Stroke({away});
  EXPECT_EQ(judged()["passed"], 0);
  EXPECT_FALSE(feedback().flashing());
  EXPECT_TRUE(points_showing().empty());
  // A near miss flashes; pressing again ends the flash before the next stroke.
  trace.clear();
  Stroke({hint[0], hint[1]});
  ASSERT_TRUE(feedback().flashing());
  game::Feed({game::PointerFrame::Down, px(hint[0])});
  step(1, kFrame);
  EXPECT_FALSE(feedback().flashing());
  EXPECT_TRUE(points_showing().empty());
  game::Feed({game::PointerFrame::Up, px(hint[0])});
  step(1, kFrame);
}

TEST_F(StrokeFeedbackTest, AShownHintStaysShownAfterAFlash) {
  StartGame();
  gpm().ShowHintSuccess();
  step(2, kFrame);
  const size_t n = level()->listHint.size();
  ASSERT_EQ(points_showing().size(), n);
  const glm::vec4 hint_colour = sprite(level()->listHint[0]).color;
  const std::vector<glm::vec2> hint = game::HintPath();
  trace.clear();
  Stroke({hint[0], hint[1]});
  ASSERT_TRUE(feedback().flashing());
  EXPECT_EQ(sprite(level()->listHint[n - 1]).color, puzzle::StrokeFeedback::kPointColour);
  EXPECT_EQ(sprite(level()->listHint[0]).color, hint_colour) << "a passed point keeps the hint's look";
  run_for(puzzle::StrokeFeedback::kFlashSeconds + 0.1f, kFrame);
  EXPECT_EQ(points_showing().size(), n);
  for (auto& h : level()->listHint) EXPECT_EQ(sprite(h).color, hint_colour);
}

}  // namespace
