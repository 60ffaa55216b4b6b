// The shape rule on the real game screen: scribbles that pass every hint
// point (dense zig-zags, a tap, lines over the card) won with points and walls
// alone and fail with the rule, saying why on the board; quick flicks along
// the answer win because the segments between pointer samples count.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/localization/localization.h"
#include "puzzle/level_goals/shape_rule.h"
#include "puzzle/level_goals/stroke_feedback.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

class ShapeRuleTest : public GamePlayTest {
 protected:
  // Plays `path` in `frames` frames, one pointer sample each, and returns the judgement.
  nlohmann::json Play(const std::vector<glm::vec2>& path, int frames) {
    trace.clear();
    std::vector<float> at(path.size(), 0);
    for (size_t i = 1; i < path.size(); ++i) at[i] = at[i - 1] + glm::distance(path[i - 1], path[i]);
    game::Feed({game::PointerFrame::Down, px(path.front())});
    step(1, kFrame);
    for (int k = 1; k <= frames; ++k) {
      const float want = at.back() * static_cast<float>(k) / static_cast<float>(frames);
      size_t i = 1;
      while (i + 1 < path.size() && at[i] < want) ++i;
      const float len = at[i] - at[i - 1];
      const glm::vec2 p = len > 0 ? path[i - 1] + (path[i] - path[i - 1]) * ((want - at[i - 1]) / len) : path[i];
      game::Feed({game::PointerFrame::Move, px(p)});
      step(1, kFrame);
    }
    game::Feed({game::PointerFrame::Up, px(path.back())});
    step(2, kFrame);
    const auto j = events("stroke_judged");
    return j.empty() ? nlohmann::json() : j.front().line;
  }
  static std::vector<glm::vec2> Rows(glm::vec2 lo, glm::vec2 hi, float gap) {
    std::vector<glm::vec2> out;
    int k = 0;
    for (float y = hi.y; y >= lo.y - 1e-4f; y -= gap, ++k) {
      out.push_back({k % 2 ? hi.x : lo.x, y});
      out.push_back({k % 2 ? lo.x : hi.x, y});
    }
    return out;
  }
  glm::vec2 Centroid() {
    glm::vec2 c(0);
    const auto hint = game::HintPath();
    for (glm::vec2 p : hint) c += p;
    return c / static_cast<float>(hint.size());
  }
};

TEST_F(ShapeRuleTest, ScribblesThatPassEveryPointFailAndSayWhy) {
  StartGame();
  record().StarRateGame = 5;
  struct Case {
    const char* what;
    int level;
    int scribble;  // 0: rows 0.4 apart over the points' box, 1: a tap, 2: rows over the card
    const char* verdict;
  };
  const Case cases[] = {
      {"zig-zag over a cup handle", 1, 0, "too_much_ink"},
      {"tap on a worm", 27, 1, "too_short"},
      {"tap on a snowman's arm", 42, 1, "too_short"},
      {"lines over the heart card", 41, 2, "too_much_ink"},
  };
  for (const Case& c : cases) {
    for (bool rule : {false, true}) {
      eng().settings().set("puzzle.shape_rule", rule);
      GoTo(c.level);
      const std::vector<glm::vec2> hint = game::HintPath();
      glm::vec2 lo = hint.front(), hi = hint.front();
      for (glm::vec2 p : hint) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      std::vector<glm::vec2> path;
      if (c.scribble == 0) path = Rows(lo - glm::vec2(0.1f), hi + glm::vec2(0.1f), 0.4f);
      if (c.scribble == 1) path = {Centroid()};
      if (c.scribble == 2) path = Rows(lo - glm::vec2(0.2f), hi + glm::vec2(0.2f), 0.3f);
      const nlohmann::json j = Play(path, path.size() == 1 ? 0 : 40);
      ASSERT_FALSE(j.is_null()) << c.what;
      // Every point is passed and no wall touched: the points alone cannot tell.
      EXPECT_EQ(j["passed"], j["total"]) << c.what;
      EXPECT_FALSE(j["wall"].get<bool>()) << c.what;
      EXPECT_EQ(j["result"], rule ? "fail" : "win") << c.what << (rule ? " (rule on)" : " (rule off)");
      if (!rule) continue;
      EXPECT_EQ(j["shape"], c.verdict) << c.what;
      // The board says why, in the player's language, and a new press clears it.
      ASSERT_TRUE(shown(gpm().strokeVerdict)) << c.what;
      const std::string text = gpm().strokeVerdict->get_component_in_children<engine::UIText>(true)->text;
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(text, puzzle::StrokeFeedback::TextFor(level()->lastVerdict(), level()->typeLevel)) << c.what;
      EXPECT_EQ(text.rfind("Stroke_", 0), std::string::npos) << "untranslated: " << text;
      run_for(puzzle::StrokeFeedback::kTextSeconds + 0.1f, kFrame);
      EXPECT_FALSE(shown(gpm().strokeVerdict)) << c.what;
      StrokeHintPath();
      run_for(0.5f, kFrame);
      EXPECT_TRUE(gpm().show_win) << c.what << ": the answer still wins";
    }
  }
}

TEST_F(ShapeRuleTest, TheRubbingTextNamesThePartThatMustStay) {
  EXPECT_EQ(puzzle::StrokeFeedback::TextFor(puzzle::ShapeVerdict::OffShape, puzzle::TypeLevel::Delete),
            framework::tr("Stroke_WrongPart"));
  EXPECT_EQ(puzzle::StrokeFeedback::TextFor(puzzle::ShapeVerdict::TooMuchInk, puzzle::TypeLevel::Draw),
            framework::tr("Stroke_TooMuchInk"));
  EXPECT_TRUE(puzzle::StrokeFeedback::TextFor(puzzle::ShapeVerdict::Fits, puzzle::TypeLevel::Draw).empty());
}

TEST_F(ShapeRuleTest, QuickFlicksAlongTheAnswerPassTheirEndPoints) {
  StartGame();
  record().StarRateGame = 5;
  struct Case {
    int level;
    float seconds;
  };
  // A stick flicked in 0.12 s missed its first and last points; hearts drawn
  // in 0.2 to 0.4 s lost point 0 or 7.
  for (const Case c : {Case{3, 0.12f}, Case{41, 0.2f}, Case{41, 0.4f}}) {
    for (bool rule : {false, true}) {
      eng().settings().set("puzzle.shape_rule", rule);
      GoTo(c.level);
      const int frames = std::max(1, static_cast<int>(std::lround(c.seconds / kFrame)));
      const nlohmann::json j = Play(game::HintPath(), frames);
      ASSERT_FALSE(j.is_null());
      EXPECT_TRUE(j["missed"].empty()) << "level " << c.level << " in " << c.seconds << " s: missed " << j["missed"];
      EXPECT_EQ(j["result"], "win") << "level " << c.level << " in " << c.seconds << " s";
    }
  }
}

// The rule's geometry, on hand-made answers.
TEST(ShapeRuleGeometry, JudgesInkStrayAndLength) {
  const std::vector<glm::vec2> answer = {{0, 0}, {2, 0}};  // 2 long
  const puzzle::ShapeLimits limits = puzzle::ResolveShapeLimits({}, answer, 1.0f);
  EXPECT_FLOAT_EQ(limits.max_ink, 2 * puzzle::kDefaultInk);
  EXPECT_FLOAT_EQ(limits.corridor, puzzle::kCorridorBase + puzzle::kCorridorGrowth * 1.0f);
  struct Case {
    const char* what;
    std::vector<glm::vec2> stroke;
    puzzle::ShapeVerdict verdict;
  };
  const Case cases[] = {
      {"the answer", answer, puzzle::ShapeVerdict::Fits},
      {"backwards, a little off", {{2, 0.2f}, {0, 0.2f}}, puzzle::ShapeVerdict::Fits},
      {"back and forth twice", {{0, 0}, {2, 0}, {0, 0}, {2, 0}}, puzzle::ShapeVerdict::TooMuchInk},
      {"a tail off the line", {{0, 0}, {2, 0}, {2, 0.9f}}, puzzle::ShapeVerdict::OffShape},
      {"there and back", {{0, 0}, {2, 0}, {0, 0}}, puzzle::ShapeVerdict::TooMuchInk},
      {"parallel, too far", {{0, 0.6f}, {2, 0.6f}}, puzzle::ShapeVerdict::OffShape},
      {"a dab", {{1, 0}, {1.3f, 0}}, puzzle::ShapeVerdict::TooShort},
      {"a tap", {{1, 0}}, puzzle::ShapeVerdict::TooShort},
  };
  for (const Case& c : cases) EXPECT_EQ(puzzle::JudgeShape(answer, c.stroke, limits), c.verdict) << c.what;
  // A level's own limits win over the defaults; no answer, no shape.
  puzzle::ShapeRule rule;
  rule.ink = 2.5f;
  rule.corridor = 0.8f;
  const puzzle::ShapeLimits own = puzzle::ResolveShapeLimits(rule, answer, 0.5f);
  EXPECT_FLOAT_EQ(own.max_ink, 5.0f);
  EXPECT_FLOAT_EQ(own.corridor, 0.4f);
  EXPECT_EQ(puzzle::JudgeShape(answer, {{0, 0}, {2, 0}, {0, 0}}, own), puzzle::ShapeVerdict::Fits);
  EXPECT_EQ(puzzle::JudgeShape({{1, 1}}, {{-3, -3}, {3, 3}, {-3, 3}}, limits), puzzle::ShapeVerdict::Fits);
  // A segment that crosses a box between its samples touches it.
  EXPECT_FLOAT_EQ(puzzle::SegmentBoxDistance({-2, 0}, {2, 0}, {-0.1f, -5}, {0.1f, 5}), 0.0f);
  EXPECT_NEAR(puzzle::SegmentBoxDistance({-2, 6}, {2, 6}, {-0.1f, -5}, {0.1f, 5}), 1.0f, 1e-5f);
}

}  // namespace
