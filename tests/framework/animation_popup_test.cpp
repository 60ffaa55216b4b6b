// Panel entry and exit animations: where each kind starts, overshoots and
// rests, the overshoot step's length, and the hide that deactivates.
#include "framework/popups/animation_popup.h"

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace {

using framework::AnimationPopup;
using framework::TypePopup;

// At this step 0.25 s is ten frames and 0.1 s is four, so the times checked below fall on frame
// boundaries.
constexpr float kDt = 0.025f;

// The animated panel and the AnimationPopup component sit on separate objects, so the tests hand
// the panel to ShowPopup and HidePopup, or set it in the component's field before Show and Hide.
// One frame runs in SetUp, so each test starts from a scene that is already live.
class AnimationPopupTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* canvas = engine::create_object("Canvas");
    canvas->add_component<engine::Canvas>();
    panel = engine::create_object("Panel", canvas);
    rect = panel->add_component<engine::UIRect>();
    popups = engine::create_object("AnimationPopup")->add_component<AnimationPopup>();
    step(1, kDt);
  }
  void advance(float seconds) { run_for(seconds, kDt); }
  glm::vec2 at() const { return rect->anchored_position; }

  engine::GameObject* panel = nullptr;
  engine::UIRect* rect = nullptr;
  AnimationPopup* popups = nullptr;
};

// start is the position right after the call, after_time the position once the passed time is
// over, and rest the position after the extra step. The Default kinds have no overshoot, so their
// after_time equals rest.
struct SlideCase {
  TypePopup type;
  glm::vec2 start, after_time, rest;
};

// LeftToRight, for example, is put at x = -2200, runs past its resting place to 100 by 0.25 s,
// then returns to 0 during the next 0.1 s. The panel is shared by all cases, so each one runs to
// its end before the next begins.
TEST_F(AnimationPopupTest, EverySlideInStartsOffScreenOvershootsThenRests) {
  const SlideCase cases[] = {
      {TypePopup::LeftToRight, {-2200, 0}, {100, 0}, {0, 0}},
      {TypePopup::RightToLeft, {2200, 0}, {-100, 0}, {0, 0}},
      {TypePopup::UpToDown, {0, 1200}, {0, -100}, {0, 0}},
      {TypePopup::DownToUp, {0, -1200}, {0, 100}, {0, 0}},
      {TypePopup::LeftToRightDefault, {-2200, 0}, {0, 0}, {0, 0}},
      {TypePopup::RightToLeftDefault, {2200, 0}, {0, 0}, {0, 0}},
      {TypePopup::UpToDownDefault, {0, 1200}, {0, 0}, {0, 0}},
      {TypePopup::DownToUpDefault, {0, -1200}, {0, 0}, {0, 0}},
  };
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    panel->set_active(false);
    // No case starts at 555, so matching the start below proves that ShowPopup wrote both
    // coordinates itself.
    rect->anchored_position = {555, 555};
    popups->ShowPopup(*panel, c.type, 0.25f);
    EXPECT_TRUE(panel->active_self());
    // No frame has passed since the call, so the start position has to be set inside ShowPopup and
    // not by the tween's first update. That is also why the comparison can be exact.
    EXPECT_EQ(at(), c.start);
    advance(0.25f);
    EXPECT_NEAR(at().x, c.after_time.x, 0.5f);
    EXPECT_NEAR(at().y, c.after_time.y, 0.5f);
    // The return from the overshoot takes 0.1 s, and one more frame leaves room for rounding in
    // the summed steps.
    advance(0.1f + kDt);
    EXPECT_NEAR(at().x, c.rest.x, 0.5f);
    EXPECT_NEAR(at().y, c.rest.y, 0.5f);
  }
}

// The scale goes from 0 to 1.1 in the passed 0.25 s and from 1.1 to 1 in the extra 0.1 s.
// timeExtra is not set here, so this also pins its default.
TEST_F(AnimationPopupTest, ScaleInPopsPastOneAndEndsAtOneAfterTimePlusExtra) {
  panel->set_active(false);
  popups->ShowPopup(*panel, TypePopup::Scale, 0.25f);
  EXPECT_TRUE(panel->active_self());
  EXPECT_EQ(panel->transform().local_scale(), glm::vec3(0.0f));
  advance(0.25f);
  EXPECT_NEAR(panel->transform().local_scale().x, 1.1f, 1e-3f);
  advance(0.1f);
  EXPECT_NEAR(panel->transform().local_scale().x, 1.0f, 1e-3f);
  EXPECT_FALSE(engine::tween::is_tweening(*panel)) << "nothing left running after 0.35 s";
}

// A hide plays in the opposite order to a show: the extra step comes first, then the exit. The
// nudge is relative, 30 - 100 = -70, while the exit goes to the fixed x of 2200.
TEST_F(AnimationPopupTest, HideLeftToRightNudgesFromCurrentXThenLeavesAndDeactivates) {
  rect->anchored_position = {30, 0};
  popups->HidePopup(*panel, TypePopup::LeftToRight, 0.25f);
  advance(0.1f);
  EXPECT_NEAR(at().x, -70.0f, 0.5f);
  EXPECT_TRUE(panel->active_self()) << "still on screen after the nudge";
  advance(0.25f);
  EXPECT_NEAR(at().x, 2200.0f, 0.5f);
  // The panel is still needed while it moves, so it is switched off after the exit has ended. One
  // more frame lets that happen.
  step(1, kDt);
  EXPECT_FALSE(panel->active_self());
}

// The nudge moves 100 against the exit direction along the animated axis and sets the other axis
// to 0. From (10, 20), LeftToRight gives x = 10 - 100 = -90 and y = 0, and UpToDown gives y = 20 +
// 100 = 120 and x = 0.
TEST_F(AnimationPopupTest, EveryHideEndsOffItsEdgeAndDeactivates) {
  const struct {
    TypePopup type;
    glm::vec2 nudge, out;  // from (10, 20)
    // False for the Default kinds, which leave at once; their nudge value stays zero and is not
    // read.
    bool has_nudge;
  } cases[] = {
      {TypePopup::LeftToRight, {-90, 0}, {2200, 0}, true},   {TypePopup::RightToLeft, {110, 0}, {-2200, 0}, true},
      {TypePopup::UpToDown, {0, 120}, {0, -1200}, true},     {TypePopup::DownToUp, {0, -80}, {0, 1200}, true},
      {TypePopup::LeftToRightDefault, {}, {2200, 0}, false}, {TypePopup::RightToLeftDefault, {}, {-2200, 0}, false},
      {TypePopup::UpToDownDefault, {}, {0, -1200}, false},   {TypePopup::DownToUpDefault, {}, {0, 1200}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The hide of the case before left the panel inactive, so it is switched on again for each
    // case.
    panel->set_active(true);
    rect->anchored_position = {10, 20};
    popups->HidePopup(*panel, c.type, 0.25f);
    if (c.has_nudge) {
      advance(0.1f);
      EXPECT_NEAR(at().x, c.nudge.x, 0.5f);
      EXPECT_NEAR(at().y, c.nudge.y, 0.5f);
    }
    advance(0.25f);
    EXPECT_NEAR(at().x, c.out.x, 0.5f);
    EXPECT_NEAR(at().y, c.out.y, 0.5f);
    step(2, kDt);
    EXPECT_FALSE(panel->active_self());
  }
}

// With timeExtra at 0.2 the scale peaks at 1.1 after 0.2 s and reaches 0 at 0.2 + 0.25 = 0.45 s.
// If the field were ignored, the shrinking would already have begun at the first check.
TEST_F(AnimationPopupTest, ScaleOutAndTheOvershootFollowTimeExtra) {
  popups->timeExtra = 0.2f;
  popups->HidePopup(*panel, TypePopup::Scale, 0.25f);
  advance(0.2f);
  EXPECT_NEAR(panel->transform().local_scale().x, 1.1f, 1e-3f);
  advance(0.25f);
  EXPECT_NEAR(panel->transform().local_scale().x, 0.0f, 1e-3f);
  step(1, kDt);
  EXPECT_FALSE(panel->active_self());
}

TEST_F(AnimationPopupTest, UnknownKindOnlyActivatesAndShowHideUseOwnPanelAndKinds) {
  panel->set_active(false);
  rect->anchored_position = {7, 8};
  // 42 stands for a value that ShowPopup has no animation for. The activation does not depend on
  // the kind, so the panel still appears, with no tween and at its old place.
  popups->ShowPopup(*panel, static_cast<TypePopup>(42), 0.25f);
  EXPECT_TRUE(panel->active_self());
  EXPECT_FALSE(engine::tween::is_tweening(*panel));
  EXPECT_EQ(at(), glm::vec2(7, 8));

  popups->panel = panel;
  popups->typeShowPopup = TypePopup::DownToUpDefault;
  popups->typeHidePopup = TypePopup::RightToLeftDefault;
  // Show and Hide take no arguments: the panel and both kinds come from the fields set above.
  // Kinds without an overshoot are used, so 0.25 s and one frame are enough for each to finish.
  popups->Show();
  EXPECT_EQ(at(), glm::vec2(0, -1200));
  advance(0.25f + kDt);
  EXPECT_NEAR(at().y, 0.0f, 0.5f);
  popups->Hide();
  advance(0.25f + kDt);
  EXPECT_NEAR(at().x, -2200.0f, 0.5f);
  EXPECT_FALSE(panel->active_self());
}

}  // namespace
