// Placement of the front end: window points to engine pixels, interface
// rects from the 1080 x 1920 reference to the real screen, press feedback,
// text blocks in their rects and the world draw order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_layout.h"
#include "tests/support/engine_fixture.h"

namespace {

void expect_near(glm::vec2 got, glm::vec2 want, const std::string& what, float tol = 0.51f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

TEST(WindowToScreen, FlipsYAndScalesToDrawablePixels) {
  struct Case {
    glm::vec2 window_point;
    glm::ivec2 window, drawable;
    glm::vec2 want;
  } cases[] = {
      {{0, 0}, {540, 960}, {540, 960}, {0, 960}},        // top left of the window
      {{540, 960}, {540, 960}, {540, 960}, {540, 0}},    // bottom right
      {{100, 200}, {540, 960}, {540, 960}, {100, 760}},
      {{100, 200}, {540, 960}, {1080, 1920}, {200, 1520}},  // a 2x density screen
  };
  for (const Case& c : cases) expect_near(engine::window_to_screen(c.window_point, c.window, c.drawable), c.want, "");
}

TEST(FitViewport, WideWindowsKeepAPortraitColumn) {
  struct Case {
    glm::ivec2 drawable;
    float max_aspect;
    glm::ivec2 origin, size;
  } cases[] = {
      {{540, 960}, 0.75f, {0, 0}, {540, 960}},       // portrait: all of it
      {{1080, 2340}, 0.75f, {0, 0}, {1080, 2340}},   // a tall phone: all of it
      {{720, 960}, 0.75f, {0, 0}, {720, 960}},       // exactly the limit
      {{1920, 1080}, 0.75f, {555, 0}, {810, 1080}},  // a landscape monitor: a centred column
      {{1920, 1080}, 0.0f, {0, 0}, {1920, 1080}},    // no limit
  };
  for (const Case& c : cases) {
    const engine::Viewport v = engine::fit_viewport(c.drawable, c.max_aspect);
    EXPECT_EQ(v.origin, c.origin) << c.drawable.x << "x" << c.drawable.y;
    EXPECT_EQ(v.size, c.size) << c.drawable.x << "x" << c.drawable.y;
  }
  // Points map into the column and stay inside it.
  const engine::Viewport v{{555, 0}, {810, 1080}};
  expect_near(engine::drawable_to_viewport({960, 540}, v), {405, 540}, "centre");
  expect_near(engine::drawable_to_viewport({100, 540}, v), {0, 540}, "left bar");
  expect_near(engine::drawable_to_viewport({1900, 1200}, v), {810, 1080}, "beyond the right");
}

TEST(RectQuad, TurnsAboutThePivotAndShrinksAboutThePressCentre) {
  const engine::Rect r{{100, 100}, {300, 200}};
  const engine::Quad plain = engine::rect_quad(r);
  expect_near(plain.corners[0], {100, 100}, "bottom left");
  expect_near(plain.corners[2], {300, 200}, "top right");
  // A quarter turn about the centre (200, 150): bottom left (100,100) -> (250, 50).
  const engine::Quad turned = engine::rect_quad(r, {0.5f, 0.5f}, 1.5707963f);
  expect_near(turned.corners[0], {250, 50}, "turned bottom left", 0.01f);
  // Pressed: 0.9 about (200, 150).
  const engine::Quad pressed = engine::rect_quad(r, {0.5f, 0.5f}, 0, {200, 150}, 0.9f);
  expect_near(pressed.corners[0], {110, 105}, "pressed bottom left", 0.01f);
  expect_near(pressed.corners[2], {290, 195}, "pressed top right", 0.01f);
}

TEST(TextOrigin, AlignsHorizontallyAndCentresVertically) {
  const engine::Rect r{{100, 100}, {500, 200}};
  const glm::vec2 size(101, 40);
  expect_near(engine::text_origin(r, size, engine::TextAlign::Left), {100, 130}, "left");
  expect_near(engine::text_origin(r, size, engine::TextAlign::Center), {250, 130}, "centre");
  expect_near(engine::text_origin(r, size, engine::TextAlign::Right), {399, 130}, "right");
  // Whole pixels so text textures are not resampled.
  const glm::vec2 o = engine::text_origin(r, {100.5f, 41}, engine::TextAlign::Center);
  EXPECT_EQ(o.x, std::round(o.x));
  EXPECT_EQ(o.y, std::round(o.y));
}

TEST(SortWorldItems, OrderThenFartherFirstThenSceneOrder) {
  std::vector<engine::WorldDrawItem> items = {
      {2, 10, 0, 0, nullptr}, {0, 10, 1, 0, nullptr}, {1, 5, 2, 0, nullptr},
      {1, 20, 3, 0, nullptr}, {1, 5, 4, 0, nullptr},  {-3, 0, 5, 0, nullptr},
  };
  engine::sort_world_items(items);
  std::vector<uint64_t> seq;
  for (auto& i : items) seq.push_back(i.seq);
  EXPECT_EQ(seq, (std::vector<uint64_t>{5, 1, 3, 2, 4, 0}));
}

class CanvasLayout : public testsupport::EngineTest {};

// The reference canvas scaled to real screens: a label anchored to the top
// centre, a counter to the top right, under a popup scaled by a tween.
TEST_F(CanvasLayout, ReferenceRectsLandOnTheScreen) {
  engine::GameObject* canvas = engine::create_object("Canvas");
  canvas->add_component<engine::Canvas>();
  engine::GameObject* label = engine::create_object("Label", canvas);
  auto* lr = label->add_component<engine::UIRect>();
  lr->anchor = lr->pivot = {0.5f, 1.0f};
  lr->anchored_position = {0, -60};
  lr->size = {600, 110};
  engine::GameObject* gem = engine::create_object("Gem", canvas);
  auto* gr = gem->add_component<engine::UIRect>();
  gr->anchor = gr->pivot = {1.0f, 1.0f};
  gr->anchored_position = {-30, -40};
  gr->size = {220, 90};
  engine::GameObject* popup = engine::create_object("Popup", canvas);
  auto* pr = popup->add_component<engine::UIRect>();
  pr->size = {800, 600};
  popup->transform().set_local_scale({0.5f, 0.5f, 1});
  engine::GameObject* button = engine::create_object("Button", popup);
  auto* br = button->add_component<engine::UIRect>();
  br->size = {300, 100};
  button->transform().set_local_scale({0.8f, 0.8f, 1});

  struct Case {
    int w, h;
    engine::Rect label, gem, button;
  } cases[] = {
      // 540 wide: half a reference pixel per pixel.
      {540, 960, {{120, 875}, {420, 930}}, {{415, 895}, {525, 940}}, {{240, 470}, {300, 490}}},
      // A tall phone, 1080 x 2340: one to one, the canvas taller than the reference.
      {1080, 2340, {{240, 2170}, {840, 2280}}, {{830, 2210}, {1050, 2300}}, {{480, 1150}, {600, 1190}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    eng().input().set_screen_size(c.w, c.h);
    const engine::Rect l = lr->screen_rect(), g = gr->screen_rect(), b = br->screen_rect();
    expect_near(l.min, c.label.min, "label min");
    expect_near(l.max, c.label.max, "label max");
    expect_near(g.min, c.gem.min, "gem min");
    expect_near(g.max, c.gem.max, "gem max");
    expect_near(b.min, c.button.min, "button min");
    expect_near(b.max, c.button.max, "button max");
    const glm::vec2 s = engine::ui_compound_scale(*button);
    EXPECT_NEAR(s.x, 0.4f, 1e-6f);
    EXPECT_NEAR(s.y, 0.4f, 1e-6f);
  }
}

}  // namespace
