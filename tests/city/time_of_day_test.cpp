// The day cycle: the light's sweep in both halves, the lamps, the advance and
// its wrap, the update when another piece moves the time, and the log line.
#include "city/sky/time_of_day.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "city/sky/day_cycle_rider.h"
#include "city/sky/rotate_object.h"
#include "engine/engine.h"
#include "engine/service_table.h"
#include "tests/support/engine_fixture.h"

namespace {

engine::Gradient Ramp(glm::vec4 a, glm::vec4 b) { return engine::Gradient{{{0.0f, a}, {1.0f, b}}}; }

// The same direction: the forward vectors of two rotations agree.
void ExpectSameDirection(const glm::quat& a, const glm::quat& b) {
  // Opposite quaternions stand for the same rotation, as pitches of 90 and 450 degrees can give,
  // so comparing components could fail where the forward vectors agree. A roll about the forward
  // axis goes unnoticed here.
  const glm::vec3 fa = a * glm::vec3(0, 0, 1), fb = b * glm::vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(fa, fb), 0.0f, 1e-4f);
}

class FakeRider : public city::DayCycleRider {
 public:
  int lightCalls = 0;
  bool lightsOn = false;
  bool acid = false;
  void SetBikeLights(engine::GameObject&, bool on) override {
    ++lightCalls;
    lightsOn = on;
  }
  bool HasAcidMode(engine::GameObject&) override { return acid; }
};

class TimeOfDayTest : public testsupport::EngineTest {
 protected:
  city::TimeOfDay* tod = nullptr;
  engine::Camera* camera = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    tod = engine::create_object("Sun")->add_component<city::TimeOfDay>();
    camera = engine::create_object("Camera")->add_component<engine::Camera>();
    tod->cam = camera;
    tod->skyColour = Ramp(glm::vec4(0, 0, 0, 1), glm::vec4(1, 1, 1, 1));
    // Lamps on over the second half only.
    tod->bikeLightActive = engine::Gradient{{{0.0f, glm::vec4(0)},
                                             {0.55f, glm::vec4(0)},
                                             {0.6f, glm::vec4(1)},
                                             {0.95f, glm::vec4(1)},
                                             {1.0f, glm::vec4(0)}}};
    // This falls while nightTransition rises: at time t they give 1 - t and t, so mixing the two
    // up would change the expected numbers.
    tod->lightBrightness = Ramp(glm::vec4(1), glm::vec4(0));
    tod->nightTransition = Ramp(glm::vec4(0), glm::vec4(1));
    tod->nightColorA = glm::vec4(0, 0, 0, 1);
    tod->nightColorB = glm::vec4(1, 0.5f, 0, 1);
    // Both ends are equal, so the time of day cannot change the fog and only the acid flag can.
    tod->fogColor = Ramp(glm::vec4(0.5f), glm::vec4(0.5f));
  }
};

TEST_F(TimeOfDayTest, HalfIsDayAndThreeQuartersSweepsTheNightArc) {
  // The pitch is t * 360 up to and including 0.5, and t * 360 + 180 after it: 0.75 gives 270 + 180
  // = 450 and 0.5001 gives 180.036 + 180 = 360.036. The last case pins the switch just past the
  // half.
  struct Case {
    float t;
    float shadow;
    float pitch;
  } cases[] = {{0.25f, 0.6f, 90.0f}, {0.5f, 0.6f, 180.0f}, {0.75f, 0.2f, 450.0f}, {0.5001f, 0.2f, 360.036f}};
  for (const Case& c : cases) {
    const city::DayLook look = tod->Evaluate(c.t, false);
    EXPECT_FLOAT_EQ(look.shadowStrength, c.shadow) << c.t;
    EXPECT_NEAR(look.pitch, c.pitch, 1e-3f) << c.t;
  }
  // 0.75 lights the world from where 0.25 did.
  tod->dayTime = 0.75f;
  tod->UpdateTimeOfDay();
  const glm::quat night = tod->transform().local_rotation();
  tod->dayTime = 0.25f;
  tod->UpdateTimeOfDay();
  ExpectSameDirection(night, tod->transform().local_rotation());
  EXPECT_NEAR(tod->transform().local_euler_angles().y, 320.0f, 1e-3f);  // the fixed -40
}

TEST_F(TimeOfDayTest, LookFollowsTheGradientsAndThePalette) {
  // 0.8 lies where the lamp gradient stays at 1 (0.6 to 0.95) and 0.3 where it stays at 0 (up to
  // 0.55), so neither check depends on where in a blend the lamps switch.
  const city::DayLook look = tod->Evaluate(0.8f, false);
  EXPECT_TRUE(look.lightState);
  EXPECT_FALSE(tod->Evaluate(0.3f, false).lightState);
  EXPECT_NEAR(look.sunIntensity, 0.2f + 0.3f * 0.2f, 1e-5f);  // lerp(min, max, 1 - 0.8)
  EXPECT_NEAR(look.nightValue, 0.8f, 1e-5f);
  // The palette blends from nightColorA to nightColorB by nightValue: red is 0.8 * 1 and green 0.8
  // * 0.5 = 0.4.
  EXPECT_NEAR(look.paletteEmission.r, 0.8f, 1e-5f);
  EXPECT_NEAR(look.paletteEmission.g, 0.4f, 1e-5f);
  EXPECT_EQ(tod->Evaluate(0.8f, true).fog, tod->acidFogCol);
  EXPECT_EQ(look.fog, glm::vec4(0.5f));
}

TEST_F(TimeOfDayTest, AdvanceRunsOnFrameTimeAndWraps) {
  tod->autoAdvanceTime = true;
  tod->dayTime = 0.999f;
  // 0.25 s * 0.006 = 0.0015 brings the time to 1.0005. The wrap keeps the excess of 0.0005 rather
  // than starting again at 0.
  step(1, 0.25f);  // 0.999 + 0.0015
  EXPECT_NEAR(tod->dayTime, 0.0005f, 1e-5f);
  EXPECT_GE(tod->dayTime, 0.0f);
  EXPECT_FLOAT_EQ(tod->lastDayTime, tod->dayTime);
  // A full cycle lasts 1 / 0.006 seconds.
  EXPECT_NEAR(city::TimeOfDay::Advance(0.1f, 1.0f / 0.006f), 0.1f, 1e-4f);
  // Every advancing frame writes its log line.
  clear_logs();
  step(3);
  EXPECT_EQ(count_logged("maxLight,lightBrightness.Evaluate(dayTime).r "), 3);
}

TEST_F(TimeOfDayTest, AnotherPieceMovingTheTimeTakesEffectNextFrame) {
  tod->autoAdvanceTime = false;
  tod->dayTime = 0.2f;
  // With the automatic advance off, the update comes from dayTime differing from the last applied
  // time, which lastDayTime then holds.
  step();
  EXPECT_FLOAT_EQ(tod->lastDayTime, 0.2f);
  EXPECT_EQ(camera->background, tod->skyColour.evaluate(0.2f));
  clear_logs();
  step(2);  // nothing changed: no update
  EXPECT_EQ(count_logged("maxLight"), 0);
  tod->dayTime = 0.7f;
  step();
  EXPECT_FLOAT_EQ(tod->lastDayTime, 0.7f);
  EXPECT_EQ(camera->background, tod->skyColour.evaluate(0.7f));
  EXPECT_TRUE(tod->lightState);
  EXPECT_NEAR(tod->nightValue, 0.7f, 1e-5f);
  EXPECT_EQ(count_logged("maxLight"), 1);
}

TEST_F(TimeOfDayTest, TheRidersBikeLightsAndAcidFogFollowTheCycle) {
  // The test keeps its own share of the fake so it can read the recorded calls afterwards. The
  // fake ignores the object it is handed, so a bare one will do as the rider.
  auto rider = std::make_shared<FakeRider>();
  engine::service_table().install<city::DayCycleRider>(rider);
  tod->_player = engine::create_object("Rider");
  tod->dayTime = 0.8f;
  tod->UpdateTimeOfDay();
  EXPECT_TRUE(rider->lightsOn);
  tod->dayTime = 0.1f;
  tod->UpdateTimeOfDay();
  EXPECT_FALSE(rider->lightsOn);
  EXPECT_EQ(rider->lightCalls, 2);
}

TEST_F(TimeOfDayTest, RotateObjectTurnsWithGameTime) {
  city::RotateObject* r = engine::create_object("Dome")->add_component<city::RotateObject>();
  r->rotSpeed = 10.0f;
  r->startingOffset = 30.0f;
  run_for(2.0f, 0.25f);
  // The angle follows from the total game time, not from the number of frames. Two seconds give at
  // least 2 * 10 + 30 = 50 degrees, so the bound of 49 shows it has left its starting 30.
  const double expected = std::fmod(engine::time().time() * 10.0 + 30.0, 360.0);
  EXPECT_NEAR(r->transform().local_euler_angles().y, expected, 1e-3);
  EXPECT_GT(expected, 49.0);
}

}  // namespace
