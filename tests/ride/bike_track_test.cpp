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
  ride::PlayerController* bike = nullptr;
  void place(glm::vec3 at) {
    game::BuildBikeTrack();
    bike = ride::BuildRideBike(at);
    bike->useRigidbodyForce = true;
    step(25, kDt);
  }
  // Full momentum and the speed it cruises at.
  void full_speed() {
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

// Position mode moves the bike directly, 0.7 m a step at momentum 7 and
// 2.6 m with full overcharge: more than the wall is thick. It stops at the
// wall, every step of the way, and the stop is logged as the impact.
struct WallCase {
  float momentum, overcharge;
};

TEST_F(TrackTest, PositionModeStopsAtTheWallAndHitsItAtTheMovesSpeed) {
  for (const WallCase c : {WallCase{7, 0}, WallCase{10, 1}}) {
    restart();
    clear_logs();
    game::BuildBikeTrack();
    bike = ride::BuildRideBike({BikeTrackLayout::kWallLaneX, 0, BikeTrackLayout::kWallZ - 40});
    step(25, kDt);
    bike->momentum = c.momentum;
    bike->overcharge = c.overcharge;
    eng().input().feed_key("up", true);
    const float speed = (c.momentum + c.overcharge * 16) * bike->topSpeedB;
    float furthest = 0;
    for (int i = 0; i < 150; ++i) {
      step(1, kDt);
      furthest = std::max(furthest, bike->transform().position().z);
    }
    SCOPED_TRACE("momentum " + std::to_string(c.momentum) + ", overcharge " + std::to_string(c.overcharge));
    // The wall's near face is half a metre before its middle; the front wheel
    // is 0.9 m ahead of the bike's origin.
    EXPECT_LT(furthest, BikeTrackLayout::kWallZ - 0.5f - 0.85f) << "the bike went into or through the wall";
    EXPECT_GT(furthest, BikeTrackLayout::kWallZ - 0.5f - 1.5f) << "the bike stopped short of the wall";
    const std::string prefix = "COLLISION WITH VELOCITY OF ";
    float hardest = 0;
    for (const LogLine& l : logs)
      if (l.text.rfind(prefix, 0) == 0) hardest = std::max(hardest, std::strtof(l.text.c_str() + prefix.size(), nullptr));
    EXPECT_GT(hardest, 0.9f * speed) << "the stop at the wall did not count as an impact";
  }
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
