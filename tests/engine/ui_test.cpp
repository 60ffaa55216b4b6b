// Interface rects under a scaled parent, and taps turning into clicks.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class UITest : public testsupport::EngineTest {
 protected:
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
  EXPECT_NEAR(r.center().x, 540 + 50, 1e-3) << "the offset halves with the popup";
  EXPECT_NEAR(r.center().y, 960, 1e-3);
  EXPECT_NEAR(r.size().x, 50, 1e-3);
  GameObject* fill = create_object("fill", popup);
  auto* fr = fill->add_component<UIRect>();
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
  pointer_move({10, 10});
  pointer_up({10, 10});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
