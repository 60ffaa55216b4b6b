// The drawing tool through pointer input: a tap's line, the spacing of line
// points, the pen picture, the interface guard, the line colour, and the
// eraser's trail and marks.
#include <gtest/gtest.h>

#include <set>

#include "engine/texture2d.h"
#include "engine/ui.h"
#include "puzzle/drawing_tool/eraser_follow.h"
#include "puzzle/drawing_tool/tool_pictures.h"
#include "puzzle/drawing_tool/tool_templates.h"
#include "puzzle/level_goals/stroke_feedback.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

class DrawingToolTest : public GamePlayTest {
 protected:
  void SetUp() override {
    GamePlayTest::SetUp();
    StartGame();
    // Level 4: a draw level without a first-play hint.
    GoTo(4);
  }
  puzzle::DrawOrDeleteTools& tool() { return *gpm().drawOrDeleteTools; }
  glm::vec2 tip() { return tool().Pen->get_component<puzzle::PenTip>()->tip; }
  engine::GameObject* line() { return engine::find_with_tag("line"); }
  int count_named(const std::string& name) {
    int n = 0;
    eng().objects().for_each_object([&](engine::GameObject& g) {
      if (g.name == name && !g.is_destroying()) ++n;
    });
    return n;
  }
};

TEST_F(DrawingToolTest, ATapMakesATwoPointLineThatLivesOneFrame) {
  const glm::vec2 at(0.3f, -0.4f);
  pointer_down(px(at));
  engine::GameObject* l = line();
  ASSERT_NE(l, nullptr);
  auto* lr = l->get_component<engine::LineRenderer>();
  ASSERT_EQ(lr->position_count(), 2);
  EXPECT_EQ(lr->positions[0], lr->positions[1]);
  EXPECT_NEAR(lr->positions[0].x, at.x, 1e-3f);
  auto* edge = l->get_component<engine::EdgeCollider2D>();
  ASSERT_EQ(edge->point_count(), 2);
  EXPECT_EQ(edge->points()[0], edge->points()[1]);
  EXPECT_TRUE(shown(tool().Pen));
  pointer_up(px(at));
  EXPECT_EQ(line(), nullptr);  // destroyed at the end of the release frame
  EXPECT_FALSE(shown(tool().Pen));
}

TEST_F(DrawingToolTest, SmallMovesMovePenButAddNoPoint) {
  const glm::vec2 a(-1.0f, 0.0f);
  pointer_down(px(a));
  auto* lr = line()->get_component<engine::LineRenderer>();
  struct Case {
    float x;       // world x of the move, from a.x = -1
    int points;    // line points after it
  };
  // 0.1 from the last point adds nothing; beyond it adds one, and spacing
  // then counts from the new point.
  const Case cases[] = {{-0.95f, 2}, {-0.91f, 2}, {-0.85f, 3}, {-0.78f, 3}, {-0.70f, 4}};
  for (const Case& c : cases) {
    pointer_move(px({c.x, 0.0f}));
    EXPECT_EQ(lr->position_count(), c.points) << "x " << c.x;
    EXPECT_EQ(line()->get_component<engine::EdgeCollider2D>()->point_count(), c.points);
    // The pen's tip, not its middle, is under the finger.
    EXPECT_NEAR(tool().Pen->transform().position().x + tip().x, c.x, 2e-3f);
  }
  pointer_up(px({-0.70f, 0.0f}));
}

TEST_F(DrawingToolTest, TheInkLeavesFromThePensTip) {
  // The picture points down and left, as a pen in the hand; its tip lies off
  // the middle by most of half its size.
  const glm::vec2 size = tool().Pen->get_component<engine::SpriteRenderer>()->size;
  EXPECT_LT(tip().x, -0.25f * size.x);
  EXPECT_LT(tip().y, -0.25f * size.y);
  const glm::vec2 points[] = {{-1.0f, 0.2f}, {-0.4f, 0.5f}, {0.3f, -0.3f}, {0.9f, 0.1f}};
  pointer_down(px(points[0]));
  for (const glm::vec2& p : points) {
    pointer_move(px(p));
    auto* lr = line()->get_component<engine::LineRenderer>();
    const glm::vec2 last(lr->positions.back());
    const glm::vec2 pen_tip = glm::vec2(tool().Pen->transform().position()) + tip();
    EXPECT_NEAR(pen_tip.x, last.x, 2e-3f) << p.x;
    EXPECT_NEAR(pen_tip.y, last.y, 2e-3f) << p.x;
  }
  pointer_up(px(points[3]));
}

TEST_F(DrawingToolTest, EveryPenShowsItsOwnPictureOnTheBoardAndOnItsButton) {
  progress::GameManager& gm = progress::GameManager::Instance();
  ASSERT_GE(gm.ListBasePen.size(), 2u);
  std::set<std::string> seen;
  for (int i = 0; i < static_cast<int>(gm.ListBasePen.size()); ++i) {
    record().PenSelected = i;  // chosen before the level is set up, as a saved choice is
    GoTo(4);
    const std::string board = tool().Pen->get_component<engine::SpriteRenderer>()->sprite;
    EXPECT_EQ(board, puzzle::PenPicture(i)) << "pen " << i;
    EXPECT_TRUE(engine::Texture2D::is_texture_name(board)) << "pen " << i << " shows the plain shape " << board;
    EXPECT_EQ(gpm().sprPen.get()->get_component<engine::UIImage>()->sprite, board) << "pen " << i;
    EXPECT_EQ(gpm().penImg.get()->sprite, board) << "pen " << i;
    seen.insert(board);
  }
  EXPECT_EQ(seen.size(), gm.ListBasePen.size()) << "pens share a picture";
}

TEST_F(DrawingToolTest, TheRubbingEraserLooksLikeTheChosenEraser) {
  progress::GameManager& gm = progress::GameManager::Instance();
  std::set<std::string> seen;
  for (int i = 0; i < static_cast<int>(gm.ListBaseEraser.size()); ++i) {
    record().EraserSelected = i;
    GoTo(5);
    pointer_down(px({-1.0f, 0.0f}));
    engine::GameObject* eraser = engine::find_with_tag("Eraser");
    ASSERT_NE(eraser, nullptr);
    const std::string look = eraser->get_component<engine::SpriteRenderer>()->sprite;
    EXPECT_EQ(look, puzzle::EraserPicture(i)) << "eraser " << i;
    EXPECT_EQ(gpm().sprEraser.get()->get_component<engine::UIImage>()->sprite, look) << "eraser " << i;
    EXPECT_EQ(gpm().eraserImg.get()->sprite, look) << "eraser " << i;
    EXPECT_TRUE(engine::Texture2D::is_texture_name(look)) << "eraser " << i << " rubs as the plain shape " << look;
    seen.insert(look);
    pointer_up(px({-1.0f, 0.0f}));
    step(2, kFrame);
  }
  EXPECT_EQ(seen.size(), gm.ListBaseEraser.size());
}

TEST_F(DrawingToolTest, APressOnTheInterfaceDrawsNothing) {
  // Pressed on the hint button and dragged onto the board: no line at all.
  engine::GameObject* hint = gpm().btnHint.get();
  const glm::vec2 on_button = hint->get_component<engine::UIRect>()->screen_rect().center();
  pointer_down(on_button);
  EXPECT_EQ(line(), nullptr);
  for (int i = 1; i <= 10; ++i) pointer_move(on_button + glm::vec2(0, 25.0f * i));
  EXPECT_EQ(line(), nullptr);
  EXPECT_FALSE(shown(tool().Pen));
  pointer_up(on_button + glm::vec2(0, 250));
  // Pressed on the board, the same drag grows it.
  const glm::vec2 board = px({0, 0});
  pointer_down(board);
  for (int i = 1; i <= 10; ++i) pointer_move(board + glm::vec2(0, 25.0f * i));
  EXPECT_GT(line()->get_component<engine::LineRenderer>()->position_count(), 5);
  pointer_up(board);

  // In a rub-out level a tap on a button makes no eraser and is no stroke:
  // nothing is judged and nothing flashes.
  GoTo(5);
  ASSERT_EQ(level()->typeLevel, puzzle::TypeLevel::Delete);
  for (const engine::Ref<engine::GameObject>& button : {gpm().btnHint, gpm().btnGem}) {
    if (!button || !button->active_in_hierarchy()) continue;
    trace.clear();
    const glm::vec2 at = button->get_component<engine::UIRect>()->screen_rect().center();
    pointer_down(at);
    EXPECT_EQ(engine::find_with_tag("Eraser"), nullptr) << button->name;
    pointer_up(at);
    step(2, kFrame);
    EXPECT_TRUE(events("stroke_judged").empty()) << button->name;
    EXPECT_FALSE(level()->get_component<puzzle::StrokeFeedback>()->flashing()) << button->name;
  }
}

TEST_F(DrawingToolTest, AFailedLineStaysAMomentAndFadesAWonOneGoesAtOnce) {
  // A short stroke that wins nothing: its ink stays, no longer a stroke, and fades.
  pointer_down(px({-1.0f, 0.0f}));
  pointer_move(px({0.0f, 0.0f}));
  pointer_up(px({0.0f, 0.0f}));
  EXPECT_EQ(line(), nullptr);
  engine::GameObject* ink = engine::find("FadingInk");
  ASSERT_NE(ink, nullptr);
  EXPECT_FALSE(ink->get_component<engine::EdgeCollider2D>()->enabled());
  auto* lr = ink->get_component<engine::LineRenderer>();
  const float drawn = lr->color_gradient.keys.front().color.a;
  run_for(puzzle::DrawOrDeleteTools::kInkFadeSeconds * 0.3f, kFrame);
  ASSERT_NE(engine::find("FadingInk"), nullptr);
  EXPECT_FLOAT_EQ(lr->color_gradient.keys.front().color.a, drawn);  // held as it was drawn
  run_for(puzzle::DrawOrDeleteTools::kInkFadeSeconds * 0.4f, kFrame);
  ASSERT_NE(engine::find("FadingInk"), nullptr);
  EXPECT_LT(lr->color_gradient.keys.front().color.a, drawn);
  run_for(puzzle::DrawOrDeleteTools::kInkFadeSeconds * 0.4f, kFrame);
  EXPECT_EQ(engine::find("FadingInk"), nullptr);
  // The winning stroke leaves no ink over the solved picture.
  StrokeHintPath();
  step(2, kFrame);
  ASSERT_TRUE(level()->isWin);
  EXPECT_EQ(engine::find("FadingInk"), nullptr);
}

TEST_F(DrawingToolTest, LineTakesThePenChosenWhenTheStrokeBegan) {
  progress::GameManager& gm = progress::GameManager::Instance();
  ASSERT_GE(gm.ListBasePen.size(), 2u);
  record().PenSelected = 1;
  pointer_down(px({0, 0}));
  auto* lr = line()->get_component<engine::LineRenderer>();
  EXPECT_EQ(lr->color_gradient.evaluate(0.0f), gm.ListBasePen[1].color.evaluate(0.0f));
  record().PenSelected = 2;
  pointer_move(px({0.5f, 0}));
  EXPECT_EQ(lr->color_gradient.evaluate(0.0f), gm.ListBasePen[1].color.evaluate(0.0f));
  pointer_up(px({0.5f, 0}));
  pointer_down(px({0, 0}));
  EXPECT_EQ(line()->get_component<engine::LineRenderer>()->color_gradient.evaluate(0.0f),
            gm.ListBasePen[2].color.evaluate(0.0f));
  pointer_up(px({0, 0}));
}

TEST_F(DrawingToolTest, PenPictureTakesTheChosenPensSpriteAtSetUp) {
  progress::GameManager& gm = progress::GameManager::Instance();
  gm.ListBasePen[3].sprPen = "star";
  record().PenSelected = 3;
  GoTo(4);
  EXPECT_EQ(tool().Pen->get_component<engine::SpriteRenderer>()->sprite, "star");
}

TEST_F(DrawingToolTest, EraserTrailsHalfASecondAndGoesOnRelease) {
  GoTo(5);
  ASSERT_EQ(level()->typeLevel, puzzle::TypeLevel::Delete);
  const glm::vec2 a(-1.0f, 0.0f), b(1.0f, 0.0f);
  pointer_down(px(a));
  engine::GameObject* eraser = engine::find_with_tag("Eraser");
  ASSERT_NE(eraser, nullptr);
  EXPECT_NEAR(eraser->transform().position().x, a.x, 1e-3f);
  pointer_move(px(b));
  // Until recorded positions are half a second old the eraser stays put.
  const double moved_at = eng().time().time();
  while (eng().time().time() - moved_at < 0.45) {
    step(1, kFrame);
    ASSERT_NEAR(eraser->transform().position().x, a.x, 1e-3f) << "t " << eng().time().time() - moved_at;
  }
  run_for(0.2f, kFrame);
  const float x = eraser->transform().position().x;
  EXPECT_GT(x, a.x + 0.05f);
  EXPECT_LT(x, b.x);  // smoothed: it eases towards the finger
  run_for(2.0f, kFrame);
  EXPECT_NEAR(eraser->transform().position().x, b.x, 0.05f);
  // The picture itself loses its pixels, so the eraser stamps no marks.
  EXPECT_EQ(count_named("rub_mark(Clone)"), 0);
  pointer_up(px(b));
  EXPECT_EQ(engine::find_with_tag("Eraser"), nullptr);
  EXPECT_EQ(count_named("rub_mark(Clone)"), 0);
}

TEST_F(DrawingToolTest, AReleaseAfterALevelChangeLeavesNoStrokeBehind) {
  // The press that takes Next starts a line in the draw level; its release
  // sets up the delete level. Nothing of the old stroke may stay.
  record().StarRateGame = 5;
  StrokeHintPath();
  run_for(1.4f, kFrame);
  ASSERT_TRUE(shown(gpm().btnNext));
  const glm::vec2 next = gpm().btnNext->get_component<engine::UIRect>()->screen_rect().center();
  pointer_down(next);
  EXPECT_EQ(line(), nullptr);  // a press on a button is the button's
  pointer_up(next);
  ASSERT_EQ(gpm().currentLevel, 5);
  ASSERT_EQ(level()->typeLevel, puzzle::TypeLevel::Delete);
  EXPECT_EQ(line(), nullptr);
  EXPECT_FALSE(shown(tool().Pen));
  // And the other way: an eraser pressed before a draw level came up.
  pointer_down(px({0, 0}));
  ASSERT_NE(engine::find_with_tag("Eraser"), nullptr);
  GoTo(4);
  pointer_up(px({0, 0}));
  EXPECT_EQ(engine::find_with_tag("Eraser"), nullptr);
  EXPECT_EQ(count_named("rub_mark(Clone)"), 0);
}

}  // namespace
