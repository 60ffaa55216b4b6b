// The wheel bike: a torque-driven bike on physics wheels, with the tilt
// crash, the Shift brake and a recovery three seconds after a crash. Runs
// once per physics step. Main thread only.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/physics3d.h"
#include "engine/ref.h"

namespace ride {

struct AxleInfoDual {
  engine::Ref<engine::WheelCollider> leftWheel;
  engine::Ref<engine::WheelCollider> rightWheel;
  bool motor = false;     // this axle is driven
  bool steering = false;  // this axle steers
};

class BikeController : public engine::Behaviour<BikeController> {
 public:
  std::vector<AxleInfoDual> axleInfos;
  float maxMotorTorque = 80;
  float maxSteeringAngle = 25;
  float steerValue = 0;
  float moveSpeed = 0;
  engine::Ref<engine::Rigidbody> _rb;
  bool forceZrotationToZero = true;
  engine::Ref<engine::GameObject> vehicleTiltNull;
  bool tiltBasedOnSpeed = true;
  float tiltScale = 1;
  engine::Ref<engine::GameObject> frontWheel, rearWheel;
  engine::Ref<engine::GameObject> visualFrontWheel, visualBackWheel;
  engine::Ref<engine::GameObject> kickStand, kickstandLeg, handlebarRotation;
  engine::Ref<engine::GameObject> pedalPlatformA, pedalPlatformB, breakIndicator, cranks;
  float crankRotation = 0;
  float crankRatio = 100;
  float brakeForce = 100;
  float maxReverseSpeed = 10;  // declared; not read
  bool ragdollMode = false;
  float freezeContolTime = 0;
  bool reversing = false;
  float tiltUp = 0;  // the last pitch read

  void Crashed();
  // Copies a wheel contact's world pose to the rear (motor) or front wheel object.
  void ApplyLocalPositionToVisuals(engine::WheelCollider& collider, bool isMotor);
  void fixed_update() override;
};

}  // namespace ride
