// The frame built from the render data: what is drawn, in which order, where
// on the screen, and how buttons, texts and scaled popups look.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render2d/render2d_frame.h"
#include "engine/ui/ui_layout.h"
#include "tests/support/engine_fixture.h"

namespace {

// Texts are "rendered" as boxes 20 pixels per character wide at 25 pixels
// (in proportion at other sizes) and 1.2 times the size high; images exist
// only for the names listed.
class FakeTextures : public engine::TextureSource {
 public:
  bool fonts = true;
  std::vector<std::string> texts;
  engine::TextureRef text(const std::string& s, int px, bool, int, engine::TextAlign) override {
    texts.push_back(s);
    if (!fonts) return {};
    return {100, static_cast<int>(s.size()) * 20 * px / 25, static_cast<int>(px * 1.2f)};
  }
  engine::TextureRef image(const std::string& name) override {
    return name == "photo" ? engine::TextureRef{200, 64, 32} : engine::TextureRef{};
  }
};

class FrameCollector2DTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* cam = engine::create_object("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().set_position({0, 0, -10});
    camera = cam->add_component<engine::Camera>();
    camera->orthographic_size = 5;  // 960 px tall: 96 px per unit
  }
  engine::DrawList build() {
    engine::DrawList list;
    builder.collect(eng(), textures, {540, 960}, list);
    return list;
  }
  engine::SpriteRenderer* sprite(const char* name, glm::vec3 pos, glm::vec4 color, int order) {
    engine::GameObject* g = engine::create_object(name);
    g->transform().set_position(pos);
    auto* s = g->add_component<engine::SpriteRenderer>();
    s->color = color;
    s->sorting_order = order;
    return s;
  }
  // Index of the first vertex of `color`, or -1.
  static int first_vertex(const engine::DrawList& l, const glm::vec4& color) {
    for (size_t i = 0; i < l.vertices.size(); ++i)
      if (l.vertices[i].color == color) return static_cast<int>(i);
    return -1;
  }
  static engine::Rect bounds(const engine::DrawList& l, const glm::vec4& color) {
    engine::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const auto& v : l.vertices)
      if (v.color == color) {
        r.min = glm::min(r.min, v.pos);
        r.max = glm::max(r.max, v.pos);
      }
    return r;
  }
  engine::Camera* camera = nullptr;
  engine::FrameCollector2D builder;
  FakeTextures textures;
};

const glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

TEST_F(FrameCollector2DTest, WorldItemsDrawInSortingOrderOverTheBackground) {
  sprite("late", {0, 0, 0}, kRed, 2);
  sprite("early", {0, 0, 0}, kGreen, 1);
  sprite("far", {0, 0, 5}, kGrey, 1);  // same order, farther from the camera: before "early"
  engine::GameObject* lg = engine::create_object("line");
  auto* line = lg->add_component<engine::LineRenderer>();
  line->positions = {{-1, 0, 0}, {1, 0, 0}};
  line->color_gradient.keys = {{0, kBlue}, {1, kBlue}};
  line->sorting_order = 1;  // same order and depth as "early", made later: after it
  const engine::DrawList l = build();
  ASSERT_FALSE(l.vertices.empty());
  EXPECT_EQ(static_cast<int>(l.vertices[0].shape.x), static_cast<int>(engine::ShapeKind::Background));
  const int far = first_vertex(l, kGrey), early = first_vertex(l, kGreen), blue = first_vertex(l, kBlue),
            late = first_vertex(l, kRed);
  ASSERT_TRUE(far > 0 && early > 0 && blue > 0 && late > 0);
  EXPECT_LT(far, early);
  EXPECT_LT(early, blue);
  EXPECT_LT(blue, late);
  EXPECT_EQ(l.clear_color, glm::vec4(glm::vec3(camera->background), 1));
}

TEST_F(FrameCollector2DTest, HiddenOrDisabledRenderersAreNotDrawn) {
  sprite("shown", {0, 0, 0}, kRed, 0);
  sprite("disabled", {0, 0, 0}, kGreen, 0)->set_enabled(false);
  sprite("inactive", {0, 0, 0}, kBlue, 0)->game_object().set_active(false);
  sprite("clear", {0, 0, 0}, {1, 1, 0, 0}, 0);
  const engine::DrawList l = build();
  EXPECT_GE(first_vertex(l, kRed), 0);
  EXPECT_EQ(first_vertex(l, kGreen), -1);
  EXPECT_EQ(first_vertex(l, kBlue), -1);
  EXPECT_EQ(first_vertex(l, {1, 1, 0, 0}), -1);
}

TEST_F(FrameCollector2DTest, SpritesAreProjectedThroughTheCamera) {
  // 2 x 1 units at (1, 2), turned a quarter: 96 px wide, 192 tall, centred
  // at (270 + 96, 480 + 192).
  auto* s = sprite("gem", {1, 2, 0}, kRed, 0);
  s->sprite = "gem";
  s->size = {2, 1};
  s->transform().set_euler_angles({0, 0, 90});
  sprite("photo", {-2, 0, 0}, kGreen, 0)->sprite = "photo";
  const engine::DrawList l = build();
  const engine::Rect r = bounds(l, kRed);
  EXPECT_NEAR(r.min.x, 366 - 48, 0.5f);
  EXPECT_NEAR(r.max.x, 366 + 48, 0.5f);
  EXPECT_NEAR(r.min.y, 672 - 96, 0.5f);
  EXPECT_NEAR(r.max.y, 672 + 96, 0.5f);
  const int gem = first_vertex(l, kRed);
  EXPECT_EQ(static_cast<int>(l.vertices[static_cast<size_t>(gem)].shape.x), static_cast<int>(engine::ShapeKind::Gem));
  // An image sprite samples its texture.
  const int photo = first_vertex(l, kGreen);
  ASSERT_GE(photo, 0);
  EXPECT_EQ(static_cast<int>(l.vertices[static_cast<size_t>(photo)].shape.x), static_cast<int>(engine::ShapeKind::Image));
  bool textured = false;
  for (const auto& c : l.commands)
    if (c.texture == 200 && c.first_index <= static_cast<uint32_t>(photo) * 6 / 4 + 6) textured = true;
  EXPECT_TRUE(textured);
}

TEST_F(FrameCollector2DTest, TranslucentStrokesBlendOncePerPixel) {
  for (float alpha : {1.0f, 0.5f}) {
    engine::GameObject* lg = engine::create_object("line");
    auto* line = lg->add_component<engine::LineRenderer>();
    line->positions = {{-1, 0, 0}, {0, 0.1f, 0}, {1, 0, 0}};
    line->color_gradient.keys = {{0, {0, 0, 1, alpha}}, {1, {0, 0, 1, alpha}}};
    const engine::DrawList l = build();
    bool once = false;
    for (const auto& c : l.commands) once = once || c.once_per_pixel;
    EXPECT_EQ(once, alpha < 1) << "alpha " << alpha;
    engine::destroy(lg);
    step();
  }
}

class FrameCollector2DUi : public FrameCollector2DTest {
 protected:
  void SetUp() override {
    FrameCollector2DTest::SetUp();
    canvas = engine::create_object("Canvas");
    canvas->add_component<engine::Canvas>();
  }
  engine::GameObject* element(const char* name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    engine::GameObject* g = engine::create_object(name, parent);
    g->layer = engine::kUILayer;
    auto* r = g->add_component<engine::UIRect>();
    r->anchored_position = pos;
    r->size = size;
    return g;
  }
  engine::GameObject* canvas = nullptr;
};

TEST_F(FrameCollector2DUi, InterfaceDrawsAfterTheWorldParentsBeforeChildren) {
  sprite("world", {0, 0, 0}, kGrey, 100);
  engine::GameObject* panel = element("Panel", canvas, {0, 0}, {800, 600});
  panel->add_component<engine::UIImage>()->color = kRed;
  engine::GameObject* child = element("Child", panel, {0, 0}, {200, 100});
  child->add_component<engine::UIImage>()->color = kGreen;
  const engine::DrawList l = build();
  const int world = first_vertex(l, kGrey), parent = first_vertex(l, kRed), kid = first_vertex(l, kGreen);
  EXPECT_LT(world, parent);
  EXPECT_LT(parent, kid);
  // 800 x 600 reference pixels centred on a 540 x 960 screen: 400 x 300.
  const engine::Rect r = bounds(l, kRed);
  EXPECT_NEAR(r.min.x, 70, 0.5f);
  EXPECT_NEAR(r.max.x, 470, 0.5f);
  EXPECT_NEAR(r.min.y, 330, 0.5f);
  EXPECT_NEAR(r.max.y, 630, 0.5f);
  // The rounded corner radius follows the canvas scale: 24 reference px -> 12.
  EXPECT_NEAR(l.vertices[static_cast<size_t>(parent)].shape.w, 12.0f, 1e-4f);
}

TEST_F(FrameCollector2DUi, AHeldButtonShrinksAndDarkensUntilReleased) {
  engine::GameObject* b = element("Button", canvas, {0, 0}, {400, 200});
  auto* img = b->add_component<engine::UIImage>();
  img->color = kGreen;
  b->add_component<engine::UIButton>();
  engine::GameObject* label = element("Label", b, {0, 0}, {400, 200});
  auto* t = label->add_component<engine::UIText>();
  t->text = "NEXT";
  t->color = kBlue;
  const glm::vec2 centre(270, 480);

  const engine::DrawList idle = build();
  const engine::Rect idle_rect = bounds(idle, kGreen);
  const engine::Rect idle_text = bounds(idle, kBlue);
  EXPECT_NEAR(idle_rect.size().x, 200, 0.5f);

  eng().input().feed_pointer_down(centre);
  step();
  const engine::DrawList held = build();
  const glm::vec4 dark(glm::vec3(kGreen) * engine::FrameStyle{}.press_darken, 1);
  const engine::Rect held_rect = bounds(held, dark);
  EXPECT_NEAR(held_rect.size().x, 200 * engine::FrameStyle{}.press_scale, 0.5f);
  EXPECT_NEAR(held_rect.center().x, idle_rect.center().x, 0.5f);
  // The label shrinks with its button.
  EXPECT_LT(bounds(held, kBlue).size().x, idle_text.size().x);
  EXPECT_EQ(first_vertex(held, kGreen), -1);

  eng().input().feed_pointer_up(centre);
  step();
  const engine::DrawList after = build();
  EXPECT_NEAR(bounds(after, kGreen).size().x, 200, 0.5f);
  // Buttons cast a soft shadow below them.
  bool shadow = false;
  for (const auto& v : after.vertices)
    shadow = shadow || static_cast<int>(v.shape.x) == static_cast<int>(engine::ShapeKind::Shadow);
  EXPECT_TRUE(shadow);
}

TEST_F(FrameCollector2DUi, TextsSitInTheirRectAndScaleWithTheirPopup) {
  engine::GameObject* popup = element("Popup", canvas, {0, 0}, {800, 600});
  engine::GameObject* label = element("Label", popup, {0, 0}, {600, 100});
  auto* t = label->add_component<engine::UIText>();
  t->text = "LEVEL 3";  // 7 characters: 140 px wide in the fake
  t->font_size = 50;     // 25 px on this screen: 30 px high in the fake
  t->color = kRed;
  const engine::DrawList l = build();
  engine::Rect r = bounds(l, kRed);
  EXPECT_NEAR(r.size().x, 140, 0.5f);
  EXPECT_NEAR(r.size().y, 30, 0.5f);
  EXPECT_NEAR(r.center().x, 270, 1.0f);
  EXPECT_NEAR(r.center().y, 480, 1.0f);

  // Half way through a scale-in tween the text is drawn at half size from
  // the same texture (no new texture per tween step).
  popup->transform().set_local_scale({0.5f, 0.5f, 1});
  textures.texts.clear();
  const engine::DrawList half = build();
  r = bounds(half, kRed);
  EXPECT_NEAR(r.size().x, 70, 0.5f);
  EXPECT_NEAR(r.size().y, 15, 0.5f);
  ASSERT_EQ(textures.texts.size(), 1u);

  // Without a font the bitmap font draws the text as solid quads in the rect.
  popup->transform().set_local_scale({1, 1, 1});
  textures.fonts = false;
  const engine::DrawList bitmap = build();
  r = bounds(bitmap, kRed);
  EXPECT_GT(r.size().x, 60);
  EXPECT_GT(r.size().y, 10);
  const engine::Rect rect = label->get_component<engine::UIRect>()->screen_rect();
  EXPECT_TRUE(rect.contains(r.min) && rect.contains(r.max));
  const int v = first_vertex(bitmap, kRed);
  EXPECT_EQ(static_cast<int>(bitmap.vertices[static_cast<size_t>(v)].shape.x), static_cast<int>(engine::ShapeKind::Solid));
}

TEST_F(FrameCollector2DUi, AWordWiderThanItsRectIsDrawnSmallerDownToHalfSize) {
  struct Case {
    const char* text;
    float drawn_width;  // screen pixels; the rect is 100 wide
  } cases[] = {
      {"FITS", 80},            // 80 at 25 px: as it is
      {"ABCDEFGH", 96},        // 160 at 25 px, drawn at 15 px
      {"ABCDEFGHIJKLMNOP", 153},  // 320 at 25 px: half size (12 px) is the least, so it still overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::GameObject* label = element(c.text, canvas, {0, 0}, {200, 100});
    auto* t = label->add_component<engine::UIText>();
    t->text = c.text;
    t->font_size = 50;
    t->color = kRed;
    const engine::Rect r = bounds(build(), kRed);
    EXPECT_NEAR(r.size().x, c.drawn_width, 0.5f);
    engine::destroy(label);
    step();
  }
}

}  // namespace
