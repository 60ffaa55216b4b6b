// Riding the test track in force mode: the ramp launches and lands, the wall
// at full momentum is a hard impact, a hard flip crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/bike_track_scene.h"
#include "ride/bike/bike_builder.h"
#include "ride/bike/bike_collider.h"
#include "ride/rider/player_controller.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using game::BikeTrackLayout;

namespace {

// Step counts below turn into time at this rate: 50 steps are one second.
constexpr float kDt = 0.02f;

class TrackTest : public testsupport::EngineTest {
 protected:
  PlayerController* bike = nullptr;
  // Call this first in each test, since bike is null until then. The track is built before the
  // bike so that the 25 steps, half a second, can settle it on the ground.
  void place(glm::vec3 at) {
    game::BuildBikeTrack();
    bike = BuildRideBike(at);
    bike->useRigidbodyForce = true;
    step(25, kDt);
  }
  // Full momentum and the speed it cruises at.
  void full_speed() {
    // Momentum and velocity are set together to skip the build-up, and the held key stops momentum
    // from coasting down again.
    bike->momentum = 10;
    bike->_rb->set_velocity(bike->transform().forward() * 13.5f);
    eng().input().feed_key("up", true);
  }
};

TEST_F(TrackTest, FullMomentumCruisesAtACitySpeed) {
  place({0, 0, -40});
  bike->transform().set_position({0, 0.02f, -45});
  full_speed();
  step(150, kDt);
  const float speed = glm::length(bike->_rb->velocity());
  EXPECT_GT(speed, 12.0f);
  EXPECT_LT(speed, 16.0f);
}

TEST_F(TrackTest, RampLaunchesTheBikeAndItLandsUpright) {
  place({0, 0, BikeTrackLayout::kRampZ - 30});
  full_speed();
  bool airborne = false, landed = false;
  for (int i = 0; i < 300 && !landed; ++i) {
    step(1, kDt);
    // The bike starts on both wheels, so a landing counts only after a flight, and a hop before
    // the ramp is no flight. The loop ends at the landing or after 300 steps, six seconds.
    if (!bike->frontWheelGrounded && !bike->rearWheelGrounded && bike->transform().position().z > BikeTrackLayout::kRampZ)
      airborne = true;
    if (airborne && bike->frontWheelGrounded && bike->rearWheelGrounded) landed = true;
  }
  EXPECT_TRUE(airborne);
  EXPECT_TRUE(landed);
  EXPECT_FALSE(bike->ragdollMode);
  EXPECT_GT(bike->lastAirBourne, 0.0f);
}

TEST_F(TrackTest, WallAtFullMomentumIsAHardImpact) {
  place({BikeTrackLayout::kWallLaneX, 0, BikeTrackLayout::kWallZ - 40});
  full_speed();
  // The wall is 40 units ahead, about three seconds at 13.5, so five seconds leave time for the
  // hit.
  step(250, kDt);
  // The hardest impact the bike logged.
  const std::string prefix = "COLLISION WITH VELOCITY OF ";
  float hardest = 0;
  // rfind with position 0 matches only lines that begin with the prefix, and strtof reads the
  // number right after it. With no such line hardest stays 0 and the test fails.
  for (const LogLine& l : logs)
    if (l.text.rfind(prefix, 0) == 0) hardest = std::max(hardest, std::strtof(l.text.c_str() + prefix.size(), nullptr));
  EXPECT_GT(hardest, 13.0f);
  EXPECT_LT(bike->transform().position().z, BikeTrackLayout::kWallZ);  // stopped by it
}

TEST_F(TrackTest, HardFlipCrashesAsFlippedOver) {
  place({0, 0, -40});
  bike->_rb->set_angular_velocity(bike->transform().right() * -12.0f);  // nose up, over backwards
  bike->_rb->set_velocity({0, 6, 0});
  step(60, kDt);
  EXPECT_TRUE(bike->ragdollMode);
  EXPECT_EQ(bike->lastCrash, "FlippedOver");
}

}  // namespace
