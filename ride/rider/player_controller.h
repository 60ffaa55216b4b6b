// The rider: the bike's momentum ride model, run once per physics step, and
// the run state the city maker reads and writes when it places the rider on
// a new city. Main thread only; the ride step runs in fixed_update.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/physics3d.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace ride {

class CameraRig;
class RiderAnimator;

class PlayerController : public engine::Behaviour<PlayerController> {
 public:
  // Position mode: what the drive's direct move rides up rather than stops
  // at (a surface whose normal's y is at least this: slopes to 60 degrees
  // and kerb edges).
  static constexpr float kRideUpNormalY = 0.5f;

  // ---- run state (the city maker and the run logic) ----
  int currentLevel = 0;  // story checkpoint; the city places the rider itself only on 0 and 1
  engine::Ref<engine::GameObject> vehicleTiltNull;  // lean pivot of the bike's visuals
  engine::Ref<CameraRig> camRig;
  float startingWorkDistance = 0.0f;  // world units from the spawn point to the first destination
  bool quitYourJob = false;

  // ---- ride model ----
  float maxSteeringAngle = 60;
  float topSpeed = 10;   // drive gain, force mode
  float topSpeedB = 5;   // drive gain, position mode
  bool exponentialSteering = true;
  bool useRigidbodyForce = false;
  bool forceZrotationToZero = true;
  bool tiltBasedOnSpeed = true;
  float tiltScale = 1;
  float crankRatio = 100;
  float brakeForce = 100;       // declared; the ride model does not read it
  float maxReverseSpeed = 10;   // declared; the ride model does not read it
  bool useStandingAnimation = true;
  float turnValue = 0.5f;
  float momentum = 0;
  float overcharge = 0;
  float moveSpeed = 0;
  glm::vec3 moveDir{0};
  glm::vec3 oldPosition{0};
  float steerValue = 0;
  float crankRotation = 0;
  float travelCounter = 0;
  bool reversing = false, breaking = false, skidding = false;
  bool frontWheelGrounded = false, rearWheelGrounded = false;
  float lastAirBourne = 0;
  bool ragdollMode = false;
  float freezeContolTime = 0;
  bool autoDrive = false;
  bool freezeControls = false;
  float lastChangeCamera = -100;

  // A rider who has been below the ground (under this world height) for
  // `belowGroundRespawn` seconds is put back, upright and still, where both
  // wheels last stood on something.
  float belowGroundY = -2.0f;
  float belowGroundRespawn = 1.0f;
  float belowGroundFor = 0;
  glm::vec3 lastGroundedPosition{0};
  float lastGroundedYaw = 0;

  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::GameObject> forcePoint, frontWheelCastPoint, backWheelCastPoint;
  engine::Ref<engine::GameObject> visualFrontWheel, visualBackWheel, cranks, pedalPlatformA, pedalPlatformB;
  engine::Ref<engine::GameObject> handlebarRotation, kickStand, kickstandLeg, rearSkidMark, unstuckCollider;
  engine::Ref<engine::GameObject> breakIndicator, breakUIObject, sliderGraphic;
  engine::Ref<engine::GameObject> powerBar, powerBarB, fullPowerBar;
  engine::Ref<engine::GameObject> suggestInstructions, settingsMenu;
  engine::Ref<engine::UIText> speedText, kmText, statusText;
  engine::Ref<RiderAnimator> _avatarAnim;

  // What the last crash was called and how many crashes were asked for
  // (read by traces and tests).
  std::string lastCrash;
  int crashCalls = 0;

  void start() override;
  void fixed_update() override;

  // Crashes the rider. The run's full crash (ragdoll, fade, section screen)
  // belongs to the run logic; this marks the crash and stops the drive.
  void Crashed(const std::string& colName);
  // The per-step probes: the ground under both wheels.
  void CheckRaycasts();
  // The bike's pitch in (-180, 180].
  float Pitch() const;
  // Puts the rider back where both wheels last stood (see belowGroundY).
  void RespawnFromFall();

 private:
  // The run's own per-step work (idle tracking, arrows, wrong way, ...)
  // comes first each step; it lands with the run logic.
  void RunBookkeeping() {}
  void RideStep();
  float SliderTarget() const;
  void PlaceKnob();
};

}  // namespace ride
