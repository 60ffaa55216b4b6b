#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics2d.h"
#include "engine/render.h"
#include "engine/texture2d.h"
#include "puzzle/level_goals/level_manager.h"
#include "puzzle/texture_painting/draw_lines.h"
#include "puzzle/texture_painting/picture_raster.h"
#include "tests/puzzle/puzzle_fixture.h"

namespace {

constexpr int kW = 64, kH = 48;    // texture pixels
constexpr float kPerUnit = 16.0f;  // texture pixels per world unit (a 4 x 3 box)
const glm::vec4 kInk{0.8f, 0.2f, 0.1f, 1.0f};

// A 4 x 3 picture at the origin carrying the brush, under an orthographic
// camera of 96 screen pixels per world unit.
class PaintingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* cam = engine::create_object("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().set_position({0, 0, -10});
    cam->add_component<engine::Camera>()->orthographic_size = 5;

    source = engine::Texture2D::create(kW, kH);
    std::vector<glm::vec4> px(static_cast<size_t>(kW) * kH);
    // Every pixel its own colour, so a restore that puts pixels back in the
    // wrong place shows.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) px[static_cast<size_t>(y) * kW + x] = {x / 63.0f, y / 47.0f, 0.5f, 1.0f};
    source->set_pixels(px);
    original = source->get_pixels();

    picture = engine::create_object("picture");
    auto* sprite = picture->add_component<engine::SpriteRenderer>();
    sprite->sprite = source->name();
    sprite->size = {4, 3};
    auto* box = picture->add_component<engine::BoxCollider2D>();
    box->size = {4, 3};
    box->is_trigger = true;
    brush = picture->add_component<puzzle::DrawLines>();
    brush->erSize = 5;
    step(1);
  }

  static glm::vec2 world_of(glm::ivec2 texel) { return glm::vec2(-2.0f, -1.5f) + (glm::vec2(texel) + 0.5f) / kPerUnit; }
  static glm::vec2 screen_of(glm::vec2 w) {
    return {(w.x / (5.0f * 540.0f / 960.0f) + 1.0f) * 270.0f, (w.y / 5.0f + 1.0f) * 480.0f};
  }
  // One brush step at a texel, as a press or drag on the picture makes it.
  void brush_at(glm::ivec2 texel) {
    brush->hit = {};
    brush->hit.collider = picture->get_component<engine::Collider2D>();
    brush->hit.point = world_of(texel);
    brush->UpdateTexture();
    brush->Drawing = true;
  }
  bool clear(int x, int y) const { return brush->m_Colors[static_cast<size_t>(y) * kW + x].a == 0.0f; }
  int cleared() const {
    return static_cast<int>(
        std::count_if(brush->m_Colors.begin(), brush->m_Colors.end(), [](const glm::vec4& c) { return c.a == 0.0f; }));
  }
  // The texture the renderer is shown matches the working pixels.
  void expect_texture_matches_pixels() const {
    const std::vector<glm::vec4> shown = brush->m_Texture->get_pixels();
    for (size_t i = 0; i < shown.size(); ++i)
      ASSERT_NEAR(shown[i].a, brush->m_Colors[i].a, 1e-6f) << "pixel " << i % kW << "," << i / kW;
  }

  std::shared_ptr<engine::Texture2D> source;
  std::vector<glm::vec4> original;
  engine::GameObject* picture = nullptr;
  puzzle::DrawLines* brush = nullptr;
};

// Reference: squared distance from a pixel to the segment a..b.
double SegmentDistance2(glm::dvec2 p, glm::dvec2 a, glm::dvec2 b) {
  const glm::dvec2 ab = b - a;
  const double l2 = glm::dot(ab, ab);
  const double t = l2 == 0 ? 0 : std::clamp(glm::dot(p - a, ab) / l2, 0.0, 1.0);
  const glm::dvec2 q = a + ab * t - p;
  return glm::dot(q, q);
}

TEST_F(PaintingTest, StartShowsAPrivateCopyOfThePicture) {
  ASSERT_NE(brush->m_Texture, nullptr);
  EXPECT_NE(brush->m_Texture, source);
  EXPECT_EQ(picture->get_component<engine::SpriteRenderer>()->sprite, brush->m_Texture->name());
  EXPECT_EQ(picture->get_component<engine::SpriteRenderer>()->size, glm::vec2(4, 3));
  EXPECT_EQ(brush->m_Colors, original);
  EXPECT_EQ(brush->m_ColorDefault, original);
}

struct Segment {
  glm::ivec2 a, b;
  int erSize;
};

TEST_F(PaintingTest, AStepClearsExactlyTheCapsuleBetweenTheTwoBrushPositions) {
  const Segment cases[] = {
      {{10, 10}, {30, 10}, 5},  // along a row: both ends' far pixels at exactly erSize
      {{20, 5}, {20, 40}, 4},   // along a column
      {{8, 6}, {50, 33}, 7},    // slanted
      {{30, 20}, {31, 21}, 3},  // a short step
      {{5, 5}, {25, 15}, 0},    // erSize 0: only pixels on the segment
      {{2, 3}, {2, 3}, 6},      // the first step only: a disc clamped at the corner
      {{58, 44}, {63, 47}, 8},  // up to the far corner: the box is clamped
      {{0, 0}, {63, 0}, 2},     // the whole bottom row
  };
  for (const Segment& s : cases) {
    SCOPED_TRACE(testing::Message() << "a " << s.a.x << "," << s.a.y << " b " << s.b.x << "," << s.b.y << " r "
                                    << s.erSize);
    brush->BackDefault();
    brush->Drawing = false;
    brush->erSize = s.erSize;
    brush_at(s.a);
    if (s.b != s.a) brush_at(s.b);
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y) {
        const bool want = SegmentDistance2({x, y}, s.a, s.b) <= double(s.erSize) * s.erSize;
        ASSERT_EQ(clear(x, y), want) << "pixel " << x << "," << y;
        if (!want) {
          ASSERT_EQ(brush->m_Colors[static_cast<size_t>(y) * kW + x], original[static_cast<size_t>(y) * kW + x]);
        }
      }
    expect_texture_matches_pixels();
    EXPECT_EQ(brush->lastPos, s.b);
  }
  EXPECT_EQ(source->get_pixels(), original) << "the shared picture changed";
}

TEST_F(PaintingTest, AStepThatHasNotMovedClearsAndUploadsNothing) {
  brush_at({20, 20});
  brush_at({30, 24});
  const std::vector<glm::vec4> before = brush->m_Colors;
  brush->m_Texture->take_dirty();
  brush_at({30, 24});
  EXPECT_EQ(brush->m_Colors, before);
  EXPECT_TRUE(brush->m_Texture->take_dirty().empty());
}

TEST_F(PaintingTest, OnlyTheBrushBoxIsMarkedForUpload) {
  brush->m_Texture->take_dirty();
  brush->erSize = 4;
  brush_at({20, 20});
  EXPECT_EQ(brush->m_Texture->take_dirty(), (engine::PixelRect{16, 16, 25, 25}));
  brush_at({40, 30});
  EXPECT_EQ(brush->m_Texture->take_dirty(), (engine::PixelRect{16, 16, 45, 35}));
  brush_at({62, 46});  // clamped to the texture
  EXPECT_EQ(brush->m_Texture->take_dirty(), (engine::PixelRect{36, 26, 64, 48}));
}

TEST_F(PaintingTest, APressAndDragClearTheTrailAndTheReleaseBringsEveryPixelBackAfterAMoment) {
  pointer_down(screen_of(world_of({10, 10})));
  EXPECT_TRUE(brush->Drawing);
  EXPECT_TRUE(clear(10, 10));
  pointer_move(screen_of(world_of({40, 30})));
  pointer_move(screen_of(world_of({50, 12})));
  EXPECT_TRUE(clear(25, 20)) << "the trail joins the steps";
  EXPECT_TRUE(clear(45, 21));
  const int rubbed = cleared();
  EXPECT_GT(rubbed, 300);
  pointer_up(screen_of(world_of({50, 12})));
  EXPECT_FALSE(brush->Drawing);
  // The failed rub stays on the board a moment, as rubbed, before it comes back.
  step(6, 1.0f / 60.0f);
  EXPECT_TRUE(brush->restoring());
  EXPECT_EQ(cleared(), rubbed) << "the rubbed part came back at once";
  expect_texture_matches_pixels();
  // Then it fades back in: the trail is part way opaque, in its own colours.
  const size_t at = static_cast<size_t>(20) * kW + 25;
  step(18, 1.0f / 60.0f);
  EXPECT_GT(brush->m_Colors[at].a, 0.05f);
  EXPECT_LT(brush->m_Colors[at].a, 0.95f);
  EXPECT_NEAR(brush->m_Colors[at].r, original[at].r, 1e-6f);
  EXPECT_NEAR(brush->m_Texture->get_pixels()[at].a, brush->m_Colors[at].a, 1.0f / 255.0f) << "not shown";
  step(16, 1.0f / 60.0f);
  EXPECT_FALSE(brush->restoring());
  EXPECT_EQ(brush->m_Colors, original);
  EXPECT_EQ(brush->m_Texture->get_pixels(), original) << "the texture shown was not restored";
  // A second stroke starts afresh from its own press, not from the last one's end.
  pointer_down(screen_of(world_of({60, 40})));
  EXPECT_FALSE(clear(55, 26));
  EXPECT_TRUE(clear(60, 40));
  pointer_up(screen_of(world_of({60, 40})));
  step(40, 1.0f / 60.0f);
  EXPECT_EQ(brush->m_Texture->get_pixels(), original);
}

TEST_F(PaintingTest, APressWhileARubComesBackStartsOnTheWholePicture) {
  pointer_down(screen_of(world_of({10, 10})));
  pointer_move(screen_of(world_of({40, 10})));
  pointer_up(screen_of(world_of({40, 10})));
  ASSERT_TRUE(brush->restoring());
  pointer_down(screen_of(world_of({20, 40})));
  EXPECT_FALSE(clear(25, 10)) << "the last rub's trail is still out";
  EXPECT_TRUE(clear(20, 40));
  pointer_up(screen_of(world_of({20, 40})));
  step(40, 1.0f / 60.0f);
  EXPECT_EQ(brush->m_Texture->get_pixels(), original);
}

TEST_F(PaintingTest, LeavingThePicturePaintsNothingAndComingBackJoinsTheTwoPositions) {
  pointer_down(screen_of(world_of({10, 24})));
  const int at_press = cleared();
  pointer_move(screen_of({0.0f, 2.5f}));  // above the picture
  pointer_move(screen_of({1.0f, 3.0f}));
  EXPECT_EQ(cleared(), at_press);
  EXPECT_TRUE(brush->Drawing);
  pointer_move(screen_of(world_of({54, 24})));
  for (int x = 10; x <= 54; x += 4) EXPECT_TRUE(clear(x, 24)) << x;
  // A release off the picture still ends the stroke it began.
  pointer_up(screen_of({0.0f, 2.5f}));
  EXPECT_FALSE(brush->Drawing);
  step(40, 1.0f / 60.0f);
  EXPECT_EQ(brush->m_Colors, original);
}

TEST_F(PaintingTest, APictureHiddenMidStrokeIsRestoredAndTheHeldFingerPaintsNoMore) {
  // A won delete level hides its picture before the release reaches it.
  pointer_down(screen_of(world_of({10, 10})));
  pointer_move(screen_of(world_of({30, 20})));
  ASSERT_GT(cleared(), 0);
  picture->set_active(false);
  EXPECT_FALSE(brush->Drawing);
  EXPECT_EQ(brush->m_Colors, original);
  EXPECT_EQ(brush->m_Texture->get_pixels(), original);
  picture->set_active(true);
  pointer_move(screen_of(world_of({40, 30})));
  EXPECT_EQ(cleared(), 0);
  pointer_up(screen_of(world_of({40, 30})));
}

TEST_F(PaintingTest, APressOffThePictureDoesNotStartAStroke) {
  pointer_down(screen_of({0.0f, 2.5f}));
  pointer_move(screen_of(world_of({20, 20})));
  EXPECT_FALSE(brush->Drawing);
  EXPECT_EQ(cleared(), 0);
  pointer_up(screen_of(world_of({20, 20})));
}

TEST_F(PaintingTest, AColliderLyingOverThePictureDoesNotMoveTheBrush) {
  // A hint point's trigger over part of the picture: the brush still maps the
  // finger through the picture's own box.
  engine::GameObject* point = engine::create_object("point");
  point->transform().set_position({glm::vec2(world_of({40, 30})), 0});
  point->add_component<engine::CircleCollider2D>()->radius = 0.4f;
  point->get_component<engine::CircleCollider2D>()->is_trigger = true;
  step(1);
  pointer_down(screen_of(world_of({40, 30})));
  EXPECT_TRUE(clear(40, 30));
  EXPECT_TRUE(clear(44, 30));
  EXPECT_FALSE(clear(40, 36));
  pointer_up(screen_of(world_of({40, 30})));
}

TEST_F(PaintingTest, APictureWithoutPixelsStaysWholeAndSaysWhy) {
  engine::GameObject* shape = engine::create_object("shape");
  shape->add_component<engine::SpriteRenderer>()->sprite = "circle";
  shape->add_component<engine::BoxCollider2D>();
  auto* lines = shape->add_component<puzzle::DrawLines>();
  step(1);
  EXPECT_EQ(lines->m_Texture, nullptr);
  EXPECT_FALSE(lines->enabled());
  EXPECT_TRUE(logged("has no picture to rub"));
}

// Rasterised level pictures: where each shape lands, at 10 pixels a unit.
using RasterTest = testsupport::EngineTest;

TEST_F(RasterTest, ShapesLandWhereTheVectorPictureDrawsThem) {
  engine::VectorShape square;  // filled, no outline: the unit square
  square.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  square.fill = {1, 0, 0, 1};
  engine::VectorShape ring;  // a circle's outline only, 0.2 wide
  ring.kind = engine::VectorShape::Circle;
  ring.points = {{3, 0.5f}};
  ring.radius = 0.5f;
  ring.stroke = {0, 0, 1, 1};
  ring.stroke_width = 0.2f;
  engine::VectorShape clockwise = square;  // the other winding fills the same
  clockwise.points = {{0, 2}, {0, 3}, {1, 3}, {1, 2}};
  const puzzle::RasterPicture r = puzzle::RasterisePicture({square, ring, clockwise}, 10.0f);
  ASSERT_NE(r.texture, nullptr);
  // From x 0 to 3.6 and y -0.1 to 3, with a pixel of margin.
  EXPECT_NEAR(r.area.min.x, -0.1f, 1e-4f);
  EXPECT_NEAR(r.area.min.y, -0.2f, 1e-4f);
  EXPECT_NEAR(r.area.max.x, 3.7f, 0.1f);
  EXPECT_NEAR(r.area.max.y, 3.1f, 0.1f);
  EXPECT_FLOAT_EQ(static_cast<float>(r.texture->width()), std::round((r.area.max.x - r.area.min.x) * 10.0f));
  auto at = [&](glm::vec2 p) {
    const glm::ivec2 px((p - r.area.min) * 10.0f);
    return r.texture->get_pixel(px.x, px.y);
  };
  const struct {
    glm::vec2 p;
    glm::vec4 want;
  } cases[] = {
      {{0.5f, 0.5f}, {1, 0, 0, 1}},                                  // inside the square
      {{0.05f, 0.95f}, {1, 0, 0, 1}},                                // its inner corner
      {{1.5f, 0.5f}, {0, 0, 0, 0}},                                  // between the square and the ring
      {{3.0f, 0.5f}, {0, 0, 0, 0}},                                  // the ring's hole
      {{3.47f, 0.5f}, {0, 0, 1, 1}},                                 // on the ring
      {{2.5f, 0.55f}, {0, 0, 1, 1}},  {{0.5f, 2.5f}, {1, 0, 0, 1}},  // the clockwise square
      {{0.5f, 1.5f}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const glm::vec4 got = at(c.p);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 0.02f) << c.p.x << "," << c.p.y << " channel " << i;
  }
  EXPECT_EQ(puzzle::RasterisePicture({}, 10.0f).texture, nullptr);
}

// The shipped delete levels: the part to rub away loses its pixels under the
// finger and gets them back on release.
class DeleteLevelPaintingTest : public puzzletest::GamePlayTest {};

TEST_F(DeleteLevelPaintingTest, EveryDeleteLevelsPartToRubAwayCarriesTheBrush) {
  StartGame();
  for (int n = 1; n <= 30; ++n) {
    GoTo(n);
    puzzle::LevelManager* lm = level();
    ASSERT_NE(lm, nullptr) << n;
    engine::GameObject* first = lm->first.get();
    ASSERT_NE(first, nullptr) << n;
    auto* lines = first->get_component<puzzle::DrawLines>();
    if (lm->typeLevel != puzzle::TypeLevel::Delete) {
      EXPECT_EQ(lines, nullptr) << n;
      continue;
    }
    ASSERT_NE(lines, nullptr) << n;
    ASSERT_NE(lines->m_Texture, nullptr) << n;
    EXPECT_GE(lines->erSize, 15) << n;
    EXPECT_LE(lines->erSize, 35) << n;
    EXPECT_GT(std::count_if(lines->m_ColorDefault.begin(), lines->m_ColorDefault.end(),
                            [](const glm::vec4& c) { return c.a > 0.5f; }),
              500)
        << "level " << n << " has next to nothing to rub";
  }
}

TEST_F(DeleteLevelPaintingTest, RubbingAlongTheHintPathClearsThePictureAndReleaseBringsItBack) {
  StartGame();
  GoTo(5);
  ASSERT_EQ(level()->typeLevel, puzzle::TypeLevel::Delete);
  auto* lines = level()->first->get_component<puzzle::DrawLines>();
  ASSERT_NE(lines, nullptr);
  auto opaque = [&] {
    return std::count_if(lines->m_Colors.begin(), lines->m_Colors.end(), [](const glm::vec4& c) { return c.a > 0; });
  };
  const auto whole = opaque();
  const std::vector<glm::vec2> path = game::HintPath();
  ASSERT_GE(path.size(), 2u);
  pointer_down(px(path.front()));
  for (size_t i = 1; i < path.size(); ++i) pointer_move(px(path[i]));
  EXPECT_LT(opaque(), whole * 3 / 4) << "the hint path crosses the picture";
  EXPECT_EQ(lines->m_Texture->get_pixels().size(), lines->m_Colors.size());
  pointer_up(px(path.back()));
  EXPECT_EQ(lines->m_Colors, lines->m_ColorDefault);
  EXPECT_EQ(opaque(), whole);
}

}  // namespace
