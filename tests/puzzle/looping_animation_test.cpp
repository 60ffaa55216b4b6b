// The hint point's pulse and the hint button's pulse: their shape over time,
// and that taking the component away mid-loop stops the loop at rest (the
// loop's callbacks point at the component).
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/tween.h"
#include "engine/render2d/render.h"
#include "puzzle/level_flow/pulse_animation.h"
#include "puzzle/level_goals/point_animator.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class LoopingAnimationTest : public testsupport::EngineTest {
 protected:
  // A button at rest scale 2 pulsing to 1.5 x over 0.8 s.
  puzzle::PulseAnimation* Button() {
    engine::GameObject* g = engine::create_object("button");
    g->transform().set_local_scale(glm::vec3(2.0f));
    auto* p = g->add_component<puzzle::PulseAnimation>();
    p->scale = 1.5f;
    p->period = 0.8f;
    step(1, kFrame);
    return p;
  }
  // A hint point whose picture rests at 0.5 and peaks at 2 x after 0.2 s.
  puzzle::PointAnimator* Point() {
    engine::GameObject* g = engine::create_object("point");
    g->add_component<engine::SpriteRenderer>()->size = glm::vec2(0.5f);
    auto* a = g->add_component<puzzle::PointAnimator>();
    a->states["PointAnimation"] = {0.4f, 2.0f};
    step(1, kFrame);
    return a;
  }
  // Steps to `seconds` after `from` (game time).
  void StepTo(double from, double seconds) {
    while (eng().time().time() < from + seconds - 1e-6) step(1, kFrame);
  }
};

TEST_F(LoopingAnimationTest, ButtonPulsePeaksHalfWayAndComesBackEveryPeriodUntilStopped) {
  puzzle::PulseAnimation* p = Button();
  engine::GameObject& g = p->game_object();
  p->Play();
  const double t0 = eng().time().time();
  for (int loop = 0; loop < 3; ++loop) {
    StepTo(t0, 0.8 * loop + 0.4);
    EXPECT_NEAR(g.transform().local_scale().x, 3.0f, 1e-3f) << "peak of pulse " << loop;
    StepTo(t0, 0.8 * loop + 0.8);
    EXPECT_NEAR(g.transform().local_scale().x, 2.0f, 1e-3f) << "rest after pulse " << loop;
  }
  StepTo(t0, 2.6);
  EXPECT_GT(g.transform().local_scale().x, 2.1f) << "still pulsing";
  p->Stop();
  EXPECT_FLOAT_EQ(g.transform().local_scale().x, 2.0f);
  EXPECT_FALSE(engine::tween::is_tweening(g));
}

TEST_F(LoopingAnimationTest, PointPulsePeaksHalfWayAndEndsAtRestEachPlay) {
  puzzle::PointAnimator* a = Point();
  auto* sprite = a->get_component<engine::SpriteRenderer>();
  for (int play = 1; play <= 2; ++play) {
    a->Play("PointAnimation");
    const double t0 = eng().time().time();
    StepTo(t0, 0.2);
    EXPECT_NEAR(sprite->size.x, 1.0f, 1e-3f) << "peak of play " << play;
    StepTo(t0, 0.45);
    EXPECT_FLOAT_EQ(sprite->size.x, 0.5f) << "rest after play " << play;
    EXPECT_FALSE(engine::tween::is_tweening(a->game_object()));
    EXPECT_EQ(a->plays(), play);
  }
  a->Play("NoSuchState");
  EXPECT_EQ(a->plays(), 2) << "an unknown state plays nothing";
}

// Each animation destroyed half way up its pulse: the object stays, its loop
// ends there and what it drew is back at rest.
TEST_F(LoopingAnimationTest, DestroyedMidLoopTheAnimationStopsAtRest) {
  struct Case {
    const char* name;
    std::function<engine::Component*()> start;   // makes the animation and plays it
    std::function<float(engine::GameObject&)> shown;  // what it animates
    float rest;
  };
  const Case cases[] = {
      {"button pulse",
       [this] {
         puzzle::PulseAnimation* p = Button();
         p->Play();
         return static_cast<engine::Component*>(p);
       },
       [](engine::GameObject& g) { return g.transform().local_scale().x; }, 2.0f},
      {"point pulse",
       [this] {
         puzzle::PointAnimator* a = Point();
         a->Play("PointAnimation");
         return static_cast<engine::Component*>(a);
       },
       [](engine::GameObject& g) { return g.get_component<engine::SpriteRenderer>()->size.x; }, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Component* anim = c.start();
    engine::GameObject& g = anim->game_object();
    step(6, kFrame);
    ASSERT_GT(c.shown(g), c.rest + 0.05f) << "half way up";
    engine::destroy(anim);
    step(1, kFrame);
    EXPECT_FLOAT_EQ(c.shown(g), c.rest);
    EXPECT_FALSE(engine::tween::is_tweening(g));
    step(120, kFrame);  // past where the loop would have gone on
    EXPECT_FLOAT_EQ(c.shown(g), c.rest);
  }
}

}  // namespace
