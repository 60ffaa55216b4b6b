// The Ride scene's free camera: the mouse wheel and the height keys move it
// up and down, faster higher up, within its height limits.
#include "game/free_camera.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace {

class FreeCameraHeight : public testsupport::EngineTest {
 protected:
  game::FreeCamera* MakeCamera(float height) {
    engine::GameObject* g = engine::create_object("FreeCamera");
    game::FreeCamera* cam = g->add_component<game::FreeCamera>();
    cam->SetPose(glm::vec3(5.0f, height, -3.0f), 30.0f, 10.0f);
    step();  // it starts
    return cam;
  }
  float Height(const game::FreeCamera& cam) const { return cam.transform().position().y; }
};

TEST_F(FreeCameraHeight, EachWheelNotchMovesTheHeightOnceScaledByHeight) {
  struct Case {
    float start;
    float notches;
    float expected;
  };
  // climbPerNotch is 3 m at street level, times height / 20 above 20 m;
  // the result stays within minHeight (1.7) and maxHeight (900).
  const Case cases[] = {
      {10.0f, 2.0f, 16.0f},     // up two notches
      {10.0f, -1.0f, 7.0f},     // down one
      {200.0f, 1.0f, 230.0f},   // high up a notch goes ten times as far
      {5.0f, -10.0f, 1.7f},     // never below the street
      {890.0f, 20.0f, 900.0f},  // nor above the ceiling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", notches " << c.notches);
    game::FreeCamera* cam = MakeCamera(c.start);
    const glm::vec3 before = cam->transform().position();
    eng().input().feed_scroll(c.notches);
    step();
    EXPECT_NEAR(Height(*cam), c.expected, 1e-3f);
    // The wheel changes the height only: it neither moves nor turns the view.
    EXPECT_FLOAT_EQ(cam->transform().position().x, before.x);
    EXPECT_FLOAT_EQ(cam->transform().position().z, before.z);
    EXPECT_FLOAT_EQ(cam->yaw, 30.0f);
    EXPECT_FLOAT_EQ(cam->pitch, 10.0f);
    // A notch counts in its own frame only.
    step(3);
    EXPECT_NEAR(Height(*cam), c.expected, 1e-3f);
    engine::destroy(&cam->game_object());
    step();
  }
}

TEST_F(FreeCameraHeight, HeightKeysStillClimbAndSink) {
  for (const char* key : {"e", "page up", "q", "page down"}) {
    SCOPED_TRACE(key);
    const bool up = std::string(key) == "e" || std::string(key) == "page up";
    game::FreeCamera* cam = MakeCamera(10.0f);
    eng().input().feed_key(key, true);
    step(30);  // half a second at 30 m/s
    eng().input().feed_key(key, false);
    step();
    if (up)
      EXPECT_GT(Height(*cam), 20.0f);
    else
      EXPECT_NEAR(Height(*cam), cam->minHeight, 1e-3f);
    engine::destroy(&cam->game_object());
    step();
  }
}

}  // namespace
