// The BikeTrack scene in a real window under Xvfb: the track, the bike and
// its rider drawn under a sky, the camera chasing the bike down the
// straight, and the read-outs on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/assets/image_io.h"
#include "engine/ui/ui.h"
#include "game/bike_track_scene.h"
#include "ride/camera/chase_camera.h"
#include "ride/rider/player_controller.h"
#include "tests/backend/desktop_harness.h"

namespace backendtest {
namespace {

using BikeTrackWindow = XDisplayTest;

struct Seen {
  int sky = 0, road = 0, rider = 0, frame = 0;
};

// Pixels by kind over the whole frame (every other pixel each way).
Seen Look(const Frame& f) {
  Seen s;
  for (int y = 0; y < f.height; y += 2)
    for (int x = 0; x < f.width; x += 2) {
      const glm::vec4 p = f.at(x, y);
      const float lum = (p.r + p.g + p.b) / 3.0f;
      if (p.b > 0.8f && p.g > 0.6f && p.r < p.g && p.b > p.r + 0.2f) ++s.sky;
      if (std::fabs(p.r - p.g) < 0.04f && std::fabs(p.g - p.b) < 0.06f && lum > 0.15f && lum < 0.6f) ++s.road;
      if (p.b > 0.5f && p.g < p.b - 0.25f && p.r < 0.35f) ++s.rider;  // the rider's blue jacket
      if (p.r > 0.6f && p.g < 0.35f && p.b < 0.3f) ++s.frame;          // the red frame
    }
  return s;
}

TEST_F(BikeTrackWindow, TheTrackAndTheBikeAreDrawnAndTheCameraChasesIt) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  game::BuildBikeTrackScene(de.eng());
  de.step(30);
  auto* bike = engine::find_object_of_type<ride::PlayerController>();
  auto* chase = engine::find_object_of_type<ride::ChaseCamera>();
  ASSERT_TRUE(bike && chase);

  const Frame start = de.capture();
  keep_screenshot(start, "bike_track_start.png");
  const int all = start.width / 2 * (start.height / 2);
  const Seen first = Look(start);
  EXPECT_GT(first.sky, all / 20) << "no sky";
  EXPECT_GT(first.road, all / 5) << "no road";
  EXPECT_GT(first.rider, all / 400) << "no rider on the bike";
  EXPECT_GT(first.frame, all / 4000) << "no bike frame";

  // A second and a half at full momentum: the camera keeps up, the bike
  // stays in view.
  const float z0 = chase->transform().position().z;
  bike->momentum = 10;
  bike->_rb->set_velocity({0, 0, 13.5f});
  de.eng().input().feed_key("up", true);
  de.step(90);
  const Frame riding = de.capture();
  keep_screenshot(riding, "bike_track_riding.png");
  const glm::vec3 at = bike->transform().position();
  EXPECT_GT(at.z, 10.0f) << "the bike did not ride";
  EXPECT_GT(chase->transform().position().z, z0 + 8.0f) << "the camera stayed behind";
  EXPECT_LT(glm::distance(chase->transform().position(), at), 12.0f);
  EXPECT_GT(Look(riding).rider, all / 400) << "the bike left the view";

  // The read-outs are on a canvas and show the speed.
  engine::UIText* speed = bike->speedText.get();
  ASSERT_TRUE(speed);
  const engine::UIRect* rect = speed->get_component<engine::UIRect>();
  ASSERT_TRUE(rect && rect->canvas()) << "the speed read-out has no canvas";
  const engine::Rect r = rect->screen_rect();
  EXPECT_GE(r.min.x, 0.0f);
  EXPECT_LE(r.max.y, static_cast<float>(riding.height));
  EXPECT_NE(speed->text.rfind("0", 0), 0u) << "the speed shows " << speed->text;
}

}  // namespace
}  // namespace backendtest
