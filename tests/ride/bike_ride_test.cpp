// The ride model and the wheel bike, headless through the real physics: the
// momentum rules, the probes, the slider, crashes, read-outs and recovery.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics3d.h"
#include "ride/bike/bike_builder.h"
#include "ride/bike/bike_controller.h"
#include "ride/bike/tire_skid.h"
#include "ride/camera/camera_rig.h"
#include "ride/rider/number_text.h"
#include "ride/rider/player_controller.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

class RideTest : public testsupport::EngineTest {
 protected:
  ride::PlayerController* bike = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    // A long road of 100 m slabs.
    for (int i = 0; i < 80; ++i) {
      GameObject* g = create_object("Road");
      g->transform().set_position({0, -0.5f, -3950.0f + i * 100});
      g->add_component<BoxCollider>()->size = {40, 1, 100};
    }
    bike = ride::BuildRideBike({0, 0, -3900});
    step(25, kDt);  // settle on the wheels
  }
  void key(const std::string& k, bool down) { eng().input().feed_key(k, down); }
  void steps(int n) { step(n, kDt); }
  float yaw() const { return bike->transform().euler_angles().y; }
  // Lifts a probe out of reach of the ground.
  void lift(Ref<GameObject>& probe) { probe->transform().set_local_position({0, 3, 0}); }
};

TEST_F(RideTest, BothWheelsOnTheGroundAtRest) {
  EXPECT_TRUE(bike->frontWheelGrounded);
  EXPECT_TRUE(bike->rearWheelGrounded);
  EXPECT_EQ(bike->momentum, 0.0f);
  EXPECT_NEAR(bike->Pitch(), 0.0f, 1.0f);
}

TEST_F(RideTest, PedallingBuildsMomentumFastToTwoAndAHalfThenSlowlyToTen) {
  key("up", true);
  struct Point {
    int steps;
    float momentum;
  };
  // 6 per second below 2.5, then 0.75 per second, capped at 10.
  const Point points[] = {{10, 1.2f}, {20, 2.4f}, {21, 2.52f}, {71, 3.27f}, {521, 10.0f}};
  int done = 0;
  for (const Point& p : points) {
    steps(p.steps - done);
    done = p.steps;
    EXPECT_NEAR(bike->momentum, p.momentum, 0.011f) << "after " << p.steps << " steps";
  }
  EXPECT_GT(bike->transform().position().z, -3800.0f);  // it rode
}

TEST_F(RideTest, OneWheelUpStillDrivesButLosesMomentumBothUpDoesNeither) {
  bike->momentum = 5;
  lift(bike->frontWheelCastPoint);
  key("up", true);
  const float z0 = bike->transform().position().z;
  steps(10);
  EXPECT_FALSE(bike->frontWheelGrounded);
  EXPECT_NEAR(bike->momentum, 5 - 10 * 2 * kDt, 1e-3f);
  EXPECT_GT(bike->transform().position().z, z0 + 0.5f);
  // Both probes out of reach: no push, and a further 1 per second lost.
  lift(bike->backWheelCastPoint);
  steps(1);
  const float z1 = bike->transform().position().z;
  const float m1 = bike->momentum;
  steps(10);
  EXPECT_NEAR(bike->momentum, m1 - 10 * 3 * kDt, 1e-3f);
  EXPECT_NEAR(bike->transform().position().z, z1, 0.05f);
  EXPECT_NEAR(bike->lastAirBourne, eng().time().fixed_time(), 1e-4);
}

TEST_F(RideTest, OverchargeTakesFiftySecondsAtFullMomentumAndDrainsBelowIt) {
  bike->useRigidbodyForce = true;
  bike->_rb->drag = 50;  // keep the bike near its start for the long ride
  bike->momentum = 10;
  key("up", true);
  steps(2490);
  EXPECT_LT(bike->overcharge, 1.0f);
  EXPECT_FALSE(bike->fullPowerBar->active_self());
  steps(20);
  EXPECT_EQ(bike->overcharge, 1.0f);
  EXPECT_TRUE(bike->fullPowerBar->active_self());
  EXPECT_EQ(bike->powerBarB->transform().local_scale().z, 1.0f);
  key("up", false);
  steps(5);  // coasting drops momentum below 10, then the overcharge drains
  EXPECT_LT(bike->momentum, 10.0f);
  EXPECT_NEAR(bike->overcharge, 1 - 5 * 2 * kDt, 1e-4f);
  EXPECT_FALSE(bike->fullPowerBar->active_self());
}

TEST_F(RideTest, ARiderBelowTheGroundForASecondStartsAgainWhereTheWheelsLastStood) {
  key("up", true);
  steps(50);
  ASSERT_TRUE(bike->frontWheelGrounded && bike->rearWheelGrounded);
  const glm::vec3 stood = bike->transform().position();
  // Off the side of the road, over nothing, turned and tumbling.
  bike->transform().set_position({200, 0.5f, stood.z});
  bike->transform().set_euler_angles({20, 90, 0});
  int below = 0;
  bool back = false;
  for (int i = 0; i < 200 && !back; ++i) {
    steps(1);
    if (bike->transform().position().y < bike->belowGroundY) ++below;
    back = bike->transform().position().x < 50;
    if (!back) {
      ASSERT_LT(below, 52) << "still falling a step after a second below the ground";
    }
  }
  ASSERT_TRUE(back);
  EXPECT_GE(below, 49) << "put back before a second below the ground";
  EXPECT_LT(glm::distance(bike->transform().position(), stood), 1.0f);
  EXPECT_NEAR(bike->Pitch(), 0.0f, 1.0f);
  EXPECT_LT(glm::length(bike->_rb->velocity()), 1.0f);
  EXPECT_FALSE(bike->ragdollMode);
  steps(25);
  EXPECT_TRUE(bike->frontWheelGrounded && bike->rearWheelGrounded) << "not back on the road";
}

struct DragCase {
  bool force_mode;
  float drain;  // per second, on top of coasting's 2
};

TEST_F(RideTest, HardSliderDrainsMomentumShowsTheSkidAndStopsTheRearWheel) {
  for (DragCase c : {DragCase{false, 5}, DragCase{true, 30}}) {
    bike->useRigidbodyForce = c.force_mode;
    bike->momentum = 6;
    bike->_rb->set_velocity(bike->transform().forward() * 3.0f);
    steps(1);
    const float crank = bike->crankRotation;
    const glm::quat back = bike->visualBackWheel->transform().local_rotation();
    const float before = bike->momentum;
    bike->turnValue = 0.05f;
    steps(1);
    EXPECT_NEAR(bike->momentum, before - (c.drain + 2) * kDt, 1e-3f) << c.force_mode;
    EXPECT_TRUE(bike->skidding);
    EXPECT_TRUE(bike->rearSkidMark->active_self());
    EXPECT_EQ(bike->crankRotation, crank);
    EXPECT_EQ(bike->visualBackWheel->transform().local_rotation(), back);
    EXPECT_EQ(bike->unstuckCollider->active_self(), bike->momentum < 4);
    bike->momentum = 3;
    bike->turnValue = 0.05f;
    steps(1);
    EXPECT_TRUE(bike->unstuckCollider->active_self());
    bike->turnValue = 0.5f;
    steps(1);
    EXPECT_FALSE(bike->rearSkidMark->active_self());
    EXPECT_FALSE(bike->unstuckCollider->active_self());
  }
}

TEST_F(RideTest, NoTurningWhileTouchBrakingOrWithTheFrontWheelUp) {
  const int w = eng().input().screen_width(), h = eng().input().screen_height();
  bike->momentum = 3;
  // A touch at half height on the far right brakes and pulls the slider right.
  eng().input().feed_pointer_down({w * 0.95f, h * 0.5f});
  const float y0 = yaw();
  steps(10);
  EXPECT_GT(bike->turnValue, 0.6f);
  EXPECT_NEAR(yaw(), y0, 1e-3f);
  eng().input().feed_pointer_up({w * 0.95f, h * 0.5f});
  steps(1);
  lift(bike->frontWheelCastPoint);
  bike->turnValue = 0.75f;
  const float y1 = yaw();
  steps(1);
  EXPECT_NEAR(yaw(), y1, 1e-3f);
  // With the front wheel down again the same slider turns the bike right.
  bike->frontWheelCastPoint->transform().set_local_position({0, 0.1f, 0.95f});
  bike->turnValue = 0.75f;
  steps(1);
  EXPECT_GT(std::fmod(yaw() - y1 + 360, 360.0f), 0.1f);
}

struct SliderCase {
  bool landscape, left_side;
  float x;       // pointer, fraction of the width
  float target;  // where the slider heads
};

TEST_F(RideTest, PedalZoneTouchSteersTowardsTheSliderOfTheLayout) {
  const SliderCase cases[] = {
      {false, false, 0.75f, 0.75f},  // portrait: the whole width
      {true, true, 0.25f, 0.5f},     // landscape, controls left: the left half
      {true, false, 0.75f, 0.5f},    // landscape, controls right: the right half
      {true, false, 0.25f, 0.0f},    // ... clamped at its edge
      {true, true, 0.9f, 1.0f},
  };
  const float w = static_cast<float>(eng().input().screen_width());
  const float h = static_cast<float>(eng().input().screen_height());
  for (const SliderCase& c : cases) {
    bike->camRig->landscapeMode = c.landscape;
    bike->camRig->guiLeftSide = c.left_side;
    bike->turnValue = 0.5f;
    // Low on the screen: pedals, and is neither recentred nor braking.
    eng().input().feed_pointer_down({c.x * w, 0.1f * h});
    steps(1);
    EXPECT_NEAR(bike->turnValue, 0.5f + (c.target - 0.5f) * 0.25f, 1e-4f) << c.landscape << c.left_side << c.x;
    EXPECT_EQ(bike->statusText->text, "Moving");
    eng().input().feed_pointer_up({c.x * w, 0.1f * h});
    steps(1);
  }
}

TEST_F(RideTest, HeldCameraZoneSwitchesTheViewEveryQuarterSecond) {
  const float w = static_cast<float>(eng().input().screen_width());
  const float h = static_cast<float>(eng().input().screen_height());
  eng().input().feed_pointer_down({0.7f * w, 0.9f * h});
  steps(30);  // 0.6 s: at the start, after 0.26 s and after 0.52 s
  EXPECT_EQ(bike->camRig->currentView, 3);
  eng().input().feed_pointer_up({0.7f * w, 0.9f * h});
  steps(1);
  // The left of the top band, or an open menu, switches nothing.
  eng().input().feed_pointer_down({0.5f * w, 0.9f * h});
  steps(20);
  EXPECT_EQ(bike->camRig->currentView, 3);
  eng().input().feed_pointer_up({0.5f * w, 0.9f * h});
  bike->settingsMenu->set_active(true);
  steps(20);
  eng().input().feed_pointer_down({0.7f * w, 0.9f * h});
  steps(20);
  EXPECT_EQ(bike->camRig->currentView, 3);
}

struct PitchCase {
  float pitch;
  bool crashed_before;
  bool crash_called;
};

TEST_F(RideTest, PitchBeyondEightyCrashesAsFlippedOver) {
  const PitchCase cases[] = {
      {80.0f, false, false}, {80.01f, false, true}, {-80.0f, false, false},
      {-80.01f, false, true}, {85.0f, true, false}, {-85.0f, true, true},
  };
  for (const PitchCase& c : cases) {
    bike->ragdollMode = c.crashed_before;
    bike->crashCalls = 0;
    bike->lastCrash.clear();
    bike->_rb->is_kinematic = true;  // hold the pose for one step
    bike->transform().set_euler_angles({c.pitch, 0, 0});
    steps(1);
    EXPECT_EQ(bike->crashCalls > 0, c.crash_called) << c.pitch << " crashed " << c.crashed_before;
    if (c.crash_called && !c.crashed_before) {
      EXPECT_EQ(bike->lastCrash, "FlippedOver");
    }
  }
}

TEST_F(RideTest, StandDeploysAtRestAndFoldsWhenRolling) {
  steps(2);
  EXPECT_TRUE(bike->kickStand->active_self());
  EXPECT_FALSE(bike->kickstandLeg->active_self());
  bike->momentum = 4;
  key("up", true);
  steps(10);
  ASSERT_GT(bike->moveSpeed, 0.1f);
  EXPECT_FALSE(bike->kickStand->active_self());
  EXPECT_TRUE(bike->kickstandLeg->active_self());
  // A right slider rolls the visuals by +z, eased towards at most 10 degrees.
  bike->turnValue = 0.75f;
  steps(30);
  const float roll = bike->vehicleTiltNull->transform().local_euler_angles().z;
  EXPECT_GT(roll, 1.0f);
  EXPECT_LT(roll, 10.0f);
}

TEST_F(RideTest, SpaceCrashesOnlyWhileRiding) {
  key("space", true);
  steps(1);
  EXPECT_TRUE(bike->ragdollMode);
  EXPECT_EQ(bike->lastCrash, "CrashButton");
  EXPECT_EQ(bike->crashCalls, 1);
  steps(5);
  EXPECT_EQ(bike->crashCalls, 1);
  // Crashed: the body is let go and the lean pivot rights itself.
  EXPECT_EQ(bike->_rb->constraints, kFreezeNone);
}

TEST_F(RideTest, PositionModeReadsTenTimesTheStepDisplacementTimesTen) {
  bike->_rb->is_kinematic = true;
  for (int i = 0; i < 5; ++i) {
    bike->transform().translate({0, 0, 1.0f * kDt});  // one unit per second
    steps(1);
  }
  EXPECT_NEAR(bike->moveSpeed, 0.2f, 1e-3f);
  EXPECT_EQ(bike->speedText->text, "2KM/H");
}

TEST_F(RideTest, RollingBackwardsInForceModeReadsZeroAndReverses) {
  bike->useRigidbodyForce = true;
  bike->_rb->set_velocity(-bike->transform().forward() * 3.0f);
  steps(1);
  EXPECT_LT(bike->moveSpeed, -1.0f);
  EXPECT_TRUE(bike->reversing);
  EXPECT_EQ(bike->speedText->text, "0KM/H");
  // Braking while rolling back keeps the momentum as it is.
  bike->momentum = 4;
  key("down", true);
  steps(1);
  EXPECT_TRUE(bike->reversing);
  EXPECT_FALSE(bike->breaking);
  EXPECT_EQ(bike->momentum, 4.0f);
}

TEST(NumberText, GroupsAndRoundsHalvesAwayFromZero) {
  EXPECT_EQ(ride::FormatNumber(7.5, 0, "en_US"), "8");
  EXPECT_EQ(ride::FormatNumber(2.5, 0, "en_US"), "3");
  EXPECT_EQ(ride::FormatNumber(12345.678, 2, "en_US"), "12,345.68");
  EXPECT_EQ(ride::FormatNumber(0, 2, "en_US"), "0.00");
  // A bike rolled back a hair has gone -0.00001 km: it shows no minus.
  EXPECT_EQ(ride::FormatNumber(-0.00001, 2, "en_US"), "0.00");
  EXPECT_EQ(ride::FormatNumber(-0.4, 0, "en_US"), "0");
  EXPECT_EQ(ride::FormatNumber(-0.5, 0, "en_US"), "-1");
  EXPECT_EQ(ride::FormatNumber(1234567.0, 0, "de_DE"), "1.234.567");
}

TEST_F(RideTest, SkidTrailStartsEmptyAndGrowsToFiveSeconds) {
  GameObject* skid = bike->rearSkidMark.get();
  auto* trail = skid->get_component<ride::TrailEffect>();
  trail->time = 3;
  skid->set_active(true);
  EXPECT_EQ(trail->time, 0.0f);  // switched on: starts empty
  GameObject* other = create_object("streak");
  auto* t2 = other->add_component<ride::TrailEffect>();
  auto* len = other->add_component<ride::TrailLength>();
  len->trail = t2;
  len->finalLength = 2;
  other->set_active(false);
  other->set_active(true);
  step(12, kDt);  // 0.24 s: not yet
  EXPECT_EQ(t2->time, 0.0f);
  step(50, kDt);
  EXPECT_NEAR(t2->time, 0.9f * (50 - 1) * kDt, 0.05f);
  step(200, kDt);
  EXPECT_EQ(t2->time, 2.0f);
}

// ---- the wheel bike ----

class WheelBikeTest : public testsupport::EngineTest {
 protected:
  ride::BikeController* bike = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      GameObject* g = create_object("Road");
      g->transform().set_position({0, -0.5f, -150.0f + i * 100});
      g->add_component<BoxCollider>()->size = {40, 1, 100};
    }
    bike = ride::BuildWheelBike({0, 0, 0});
    step(50, kDt);
  }
  void key(const std::string& k, bool down) { eng().input().feed_key(k, down); }
};

TEST_F(WheelBikeTest, VerticalAxisDrivesTheMotorAxleOnly) {
  key("up", true);
  step(60, kDt);
  EXPECT_GT(bike->axleInfos[1].leftWheel->motor_torque, 0.0f);
  EXPECT_EQ(bike->axleInfos[0].leftWheel->motor_torque, 0.0f);
  EXPECT_GT(bike->transform().position().z, 0.3f);
  EXPECT_TRUE(logged("MOTOR VALUE IS "));
}

TEST_F(WheelBikeTest, ShiftBrakesWithNoMotorWhateverTheAxisSays) {
  key("up", true);
  step(30, kDt);
  for (const char* shift : {"left shift", "right shift"}) {
    key(shift, true);
    clear_logs();
    step(3, kDt);
    for (ride::AxleInfoDual& a : bike->axleInfos) {
      EXPECT_EQ(a.leftWheel->motor_torque, 0.0f) << shift;
      EXPECT_EQ(a.rightWheel->motor_torque, 0.0f) << shift;
      EXPECT_EQ(a.leftWheel->brake_torque, bike->brakeForce) << shift;
    }
    EXPECT_TRUE(logged("BREAKING"));
    EXPECT_TRUE(bike->breakIndicator->active_self());
    key(shift, false);
  }
}

TEST_F(WheelBikeTest, CrashWaitsThreeSecondsThenInputLiftsAndLevelsTheBike) {
  bike->transform().set_euler_angles({0, 30, 40});
  bike->Crashed();
  step(1, kDt);
  const float y0 = bike->transform().position().y;
  key("up", true);
  step(100, kDt);  // two seconds: nothing
  EXPECT_TRUE(bike->ragdollMode);
  EXPECT_EQ(bike->axleInfos[1].leftWheel->motor_torque, 0.0f);
  int more = 0;
  while (bike->ragdollMode && more < 100) {
    step(1, kDt);
    ++more;
  }
  // Recovered in the first step past three seconds, lifted and level.
  EXPECT_FALSE(bike->ragdollMode);
  EXPECT_NEAR(more, 50, 2);
  EXPECT_GT(bike->transform().position().y, y0 + 4.5f);
  EXPECT_NEAR(bike->transform().euler_angles().z, 0.0f, 1.0f);
  EXPECT_NEAR(bike->transform().euler_angles().x, 0.0f, 1.0f);
}

// Twelve Space taps at a frame rate above the step rate (a frame of 1/144 s
// runs no step two times in three), each tap after three seconds down: every
// one lifts the bike, whichever frames its press and release fall in.
TEST_F(WheelBikeTest, EverySpaceTapRecoversTheCrashedBikeWhateverFramesItFallsIn) {
  constexpr float kFrame = 1.0f / 144;
  int recovered = 0;
  for (int tap = 0; tap < 12; ++tap) {
    bike->Crashed();
    step(static_cast<int>(3.2f / kFrame) + tap % 3, kFrame);
    ASSERT_TRUE(bike->ragdollMode);
    key("space", true);
    step(1, kFrame);
    key("space", false);
    step(1, kFrame);
    step(3, kFrame);  // the next step comes within three frames
    if (!bike->ragdollMode) ++recovered;
    step(150, kFrame);  // falls back down after the lift
  }
  EXPECT_EQ(recovered, 12);
}

TEST_F(WheelBikeTest, TiltBeyondEightyCrashesWithItsLogLine) {
  bike->_rb->is_kinematic = true;
  bike->transform().set_euler_angles({81, 0, 0});
  step(1, kDt);
  EXPECT_TRUE(bike->ragdollMode);
  EXPECT_TRUE(logged("TILT WAS "));
  EXPECT_TRUE(logged(" and it caused the crash"));
}

}  // namespace
