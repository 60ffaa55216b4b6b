// Interface rects under a scaled parent, and taps turning into clicks.
#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Checks interface layout and input by building small canvases, driving the pointer and keys
// through the fixture, and comparing rects and click counts with values worked out by hand. Each
// test sets the screen size first, because it fixes the scale from the 1080 x 1920 reference: one
// to one at full size, half at 540 x 960. Rects are read straight after a change, while the
// capture test steps frames so that a component can count what reaches the game.
class UITest : public testsupport::EngineTest {
 protected:
  // Each call makes a separate canvas; the capture test relies on this to place one above another.
  GameObject* canvas() {
    GameObject* c = create_object("Canvas");
    c->add_component<Canvas>();
    return c;
  }
};

TEST_F(UITest, ChildOfAScaledPopupShrinksWithItsOffset) {
  eng().input().set_screen_size(1080, 1920);
  GameObject* popup = create_object("popup", canvas());
  auto* pr = popup->add_component<UIRect>();
  pr->size = {400, 400};
  GameObject* child = create_object("close", popup);
  auto* cr = child->add_component<UIRect>();
  cr->anchored_position = {100, 0};
  cr->size = {100, 100};
  popup->transform().set_local_scale({0.5f, 0.5f, 1});
  const Rect r = cr->canvas_rect();
  // The popup is centred on (540, 960), so the child's offset of 100 counts as 100 * 0.5 = 50 and
  // its centre lands at x = 590.
  EXPECT_NEAR(r.center().x, 540 + 50, 1e-3) << "the offset halves with the popup";
  EXPECT_NEAR(r.center().y, 960, 1e-3);
  EXPECT_NEAR(r.size().x, 50, 1e-3);
  GameObject* fill = create_object("fill", popup);
  auto* fr = fill->add_component<UIRect>();
  // Stretching fills the parent's already scaled 400 * 0.5 = 200; applying the scale again would
  // give 100.
  fr->stretch = true;
  EXPECT_NEAR(fr->canvas_rect().size().x, 200, 1e-3) << "a stretched child is not scaled twice";
}

TEST_F(UITest, ReleaseOverThePressedButtonClicksOnce) {
  eng().input().set_screen_size(540, 960);
  GameObject* b = create_object("button", canvas());
  b->add_component<UIRect>()->size = {200, 100};
  b->add_component<UIImage>();
  int clicks = 0;
  b->add_component<UIButton>()->add_listener([&] { ++clicks; });
  const glm::vec2 centre(270, 480);
  tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(eng().ui().current_selected(), b);
  // Pressed on the button, released far away: no click.
  pointer_down(centre);
  // On this screen the button covers 100 x 50 pixels around the centre, x 220 to 320 and y 455 to
  // 505, so (10, 10) is well outside it.
  pointer_move({10, 10});
  pointer_up({10, 10});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, ARectKeptClearOfTheInsetsLeavesOutTheReservedStrip) {
  eng().input().set_screen_size(540, 960);  // half the reference canvas
  GameObject* row = create_object("row", canvas());
  auto* rr = row->add_component<UIRect>();
  rr->stretch = true;
  rr->keep_clear_of_insets = true;
  GameObject* button = create_object("button", row);
  auto* br = button->add_component<UIRect>();
  // With anchor and pivot both at the bottom centre, the button's lower edge lies on the row's
  // lower edge and shows where that edge went.
  br->anchor = br->pivot = {0.5f, 0.0f};
  br->size = {200, 100};
  EXPECT_NEAR(br->screen_rect().min.y, 0, 1e-3);
  screen_insets().bottom = 75;  // screen pixels
  // At half scale 75 screen pixels are 75 / 0.5 = 150 reference units. Only the lower edge moves;
  // the top stays at 1920.
  EXPECT_NEAR(rr->canvas_rect().min.y, 150, 1e-3);
  EXPECT_NEAR(rr->canvas_rect().max.y, 1920, 1e-3);
  EXPECT_NEAR(br->screen_rect().min.y, 75, 1e-3) << "the child sits on top of the strip";
  // The inset is still 75 here, so the flag alone decides whether the rect gives way to it.
  rr->keep_clear_of_insets = false;
  EXPECT_NEAR(br->screen_rect().min.y, 0, 1e-3);
}

// What game code reads each frame.
class InputReader : public Behaviour<InputReader> {
 public:
  int downs = 0, ups = 0, held_frames = 0, escapes = 0, captured_escapes = 0;
  void update() override {
    const Input& in = input();
    // Each query adds one for a frame in which it is true, so these totals count frames. Captured
    // keys are counted apart from ordinary ones.
    downs += in.pointer_down();
    ups += in.pointer_up();
    held_frames += in.pointer_held();
    escapes += in.key_down("escape");
    captured_escapes += in.captured_key_down("escape");
  }
};

TEST_F(UITest, AViewHoldingTheInputTakesEveryTapAndKeyUntilItGoes) {
  eng().input().set_screen_size(540, 960);
  GameObject* game_button = create_object("game button", canvas());
  game_button->add_component<UIRect>()->size = {300, 300};
  int game_clicks = 0;
  game_button->add_component<UIButton>()->add_listener([&] { ++game_clicks; });
  auto* reader = create_object("reader")->add_component<InputReader>();

  // The view: its own canvas above, with one small button off the game's.
  GameObject* view = canvas();
  view->get_component<Canvas>()->sort_order = 10;
  GameObject* close = create_object("close", view);
  auto* cr = close->add_component<UIRect>();
  // The anchor puts the centre at 0.9 * 960 = 864 screen pixels. The button spans y 839 to 889,
  // clear of the game button's 405 to 555.
  cr->anchor = {0.5f, 0.9f};
  cr->size = {100, 100};
  int view_clicks = 0;
  close->add_component<UIButton>()->add_listener([&] {
    ++view_clicks;
    input().end_capture(*view);
  });
  const glm::vec2 game_point(270, 480), close_point(270, 864);
  input().begin_capture(*view);
  step();
  EXPECT_TRUE(input().captured());

  tap(game_point);
  drag({game_point, game_point + glm::vec2(50, 0), game_point + glm::vec2(100, 0)});
  press_key("escape");
  EXPECT_EQ(game_clicks, 0) << "nothing under the view reaches the game";
  // No counter can go negative, so a zero sum means every one of them is zero.
  EXPECT_EQ(reader->downs + reader->ups + reader->held_frames + reader->escapes, 0);
  EXPECT_EQ(reader->captured_escapes, 1) << "the view hears the key";

  // The release that closes the view is still the view's.
  tap(close_point);
  EXPECT_EQ(view_clicks, 1);
  // The listener ends the capture during this release, yet the reader must not see the release;
  // the game gets its input back only afterwards.
  EXPECT_EQ(reader->ups, 0);
  step();
  EXPECT_FALSE(input().captured());
  tap(game_point);
  press_key("escape");
  EXPECT_EQ(game_clicks, 1);
  EXPECT_EQ(reader->escapes, 1);

  // A view that goes without ending its capture gives the input back too.
  input().begin_capture(*view);
  step();
  tap(game_point);
  EXPECT_EQ(game_clicks, 1);
  // Destroying the owner stands in for end_capture. The steps let that take effect before the next
  // tap, which must click again.
  destroy(view);
  step(2);
  tap(game_point);
  EXPECT_EQ(game_clicks, 2);
}

}  // namespace
