/*
 * Drives the wheel bike once per physics step. fixed_update first settles whether the bike is
 * crashed, then either idles the wheels until the player recovers it or turns input into motor,
 * brake and steering values for the wheel colliders. Collider poses flow to the pose objects, from
 * these to the visible wheels, and the front wheel's yaw on to handlebar and lean, so the order of
 * steps matters. ragdollMode and freezeContolTime carry a crash from step to step.
 */
#include "ride/bike/bike_controller.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/math.h"

using engine::GameObject;
using engine::Ref;

namespace ride {

namespace {
// A reference that resolves to nothing is skipped, so a bike may lack some of its visual parts.
void show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->set_active(on);
}
void local_euler(const Ref<GameObject>& g, glm::vec3 e) {
  if (GameObject* o = g.get()) o->transform().set_local_euler_angles(e);
}
std::string euler_text(glm::vec3 e) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", e.x, e.y, e.z);
  return buf;
}
// Both wheels of an axle, left first.
template <class Fn>
void each_wheel(AxleInfoDual& axle, Fn&& fn) {
  if (engine::WheelCollider* l = axle.leftWheel.get()) fn(*l);
  if (engine::WheelCollider* r = axle.rightWheel.get()) fn(*r);
}
}  // namespace

// Enters the same state as the tilt and key crashes in fixed_update; a repeated call restarts the
// three-second wait.
void BikeController::Crashed() {
  ragdollMode = true;
  freezeContolTime = static_cast<float>(engine::time().time());
}

void BikeController::ApplyLocalPositionToVisuals(engine::WheelCollider& collider, bool isMotor) {
  // Wheels come left first, so with both present the axle's pose object ends up at the right
  // wheel's pose.
  GameObject* target = (isMotor ? rearWheel : frontWheel).get();
  if (!target) return;
  glm::vec3 p;
  glm::quat q;
  collider.get_world_pose(p, q);
  target->transform().set_position(p);
  target->transform().set_rotation(q);
}

void BikeController::fixed_update() {
  const engine::Input& in = engine::input();
  const float dt = engine::time().delta_time();
  const float now = static_cast<float>(engine::time().time());
  engine::Transform& t = transform();
  engine::Rigidbody* rb = _rb.get();

  // 1-2. Tilt crash and the crash key.
  const glm::vec3 euler = t.local_euler_angles();
  // Maps 0..360 to a signed pitch: 275 becomes -85 and counts as a crash, 350 becomes -10 and does
  // not.
  tiltUp = euler.x > 180 ? euler.x - 360 : euler.x;
  if (tiltUp < -80 || (tiltUp > 80 && !ragdollMode)) {
    ragdollMode = true;
    freezeContolTime = now;
    engine::log_info("TILT WAS " + euler_text(euler) + " and it caused the crash");
  }
  if (in.key_held("space") && !ragdollMode) {
    ragdollMode = true;
    freezeContolTime = now;
  }
  // 3.
  show(breakIndicator, false);

  if (ragdollMode) {
    // 4. Crashed: wheels idle; recover after three seconds on any input.
    show(kickStand, false);
    // Lifts the roll lock that the riding branch may have set, so the body can tumble.
    if (rb) rb->constraints = engine::kFreezeNone;
    if (GameObject* pivot = vehicleTiltNull.get())
      pivot->transform().set_local_rotation(
          engine::ease_towards(pivot->transform().local_rotation(), glm::quat(1, 0, 0, 0), 0.5f, dt));
    for (AxleInfoDual& axle : axleInfos) {
      each_wheel(axle, [](engine::WheelCollider& w) {
        w.brake_torque = 0;
        w.motor_torque = 0;
      });
      each_wheel(axle, [&](engine::WheelCollider& w) { ApplyLocalPositionToVisuals(w, axle.motor); });
    }
    // Space counts on release because holding it is what triggers a crash above.
    if (now - freezeContolTime > 3.0f &&
        (in.key_up("space") || in.axis("Vertical") != 0 || in.axis("Horizontal") != 0)) {
      ragdollMode = false;
      t.set_position(t.position() + glm::vec3(0, 5, 0));
      // Only the heading survives, so the bike drops upright from 5 units up, facing as before.
      t.set_euler_angles({0, t.euler_angles().y, 0});
    }
  } else {
    // 5. Drive, brake and steer on every axle.
    const bool braking = in.key_held("left shift") || in.key_held("right shift");
    float motor = 0;
    if (braking) {
      engine::log_info("BREAKING");
      show(breakIndicator, true);
    } else {
      motor = maxMotorTorque * in.axis("Vertical");
    }
    const float steer = maxSteeringAngle * in.axis("Horizontal");
    reversing = motor < 0;
    for (AxleInfoDual& axle : axleInfos) {
      if (axle.steering) {
        each_wheel(axle, [&](engine::WheelCollider& w) {
          w.steer_angle = steer;
          if (braking) {
            w.motor_torque = 0;
          } else {
            // The next pass releases the brake on motor axles alone, so a steering axle has to let
            // go here.
            w.brake_torque = 0;
          }
        });
      }
      each_wheel(axle, [&](engine::WheelCollider& w) {
        if (!braking) {
          if (axle.motor) {
            w.brake_torque = 0;
            w.motor_torque = motor;
          } else {
            w.motor_torque = 0;
          }
        } else {
          w.motor_torque = 0;
          if (axle.steering || axle.motor) w.brake_torque = brakeForce;
        }
      });
      if (axle.motor)
        if (engine::WheelCollider* l = axle.leftWheel.get())
          engine::log_info(engine::cat("MOTOR VALUE IS ", l->motor_torque));
      each_wheel(axle, [&](engine::WheelCollider& w) { ApplyLocalPositionToVisuals(w, axle.motor); });
    }
    // 6.
    if (forceZrotationToZero && rb) {
      rb->constraints |= engine::kFreezeRotationZ;
      // The lock only stops further roll; roll already there is taken out by hand.
      const glm::vec3 e = t.euler_angles();
      t.set_euler_angles({e.x, e.y, 0});
    }
      // 6 (continued), 7: speed, wheel visuals, crank and handlebar.
    moveSpeed = rb ? glm::length(rb->velocity()) : 0;
    if (GameObject* fw = frontWheel.get()) {
      const glm::vec3 e = fw->transform().local_euler_angles();
      local_euler(visualFrontWheel, {e.x, engine::repeat(e.y, 360), 0});
    }
    if (GameObject* rw = rearWheel.get()) local_euler(visualBackWheel, rw->transform().local_euler_angles());

    const float d = dt * moveSpeed * crankRatio;
    if (reversing) {
      crankRotation -= d;
    } else {
      crankRotation = std::fmod(crankRotation + d, 360.0f);
    }
    // From 0.1, a reverse step of 0.3 gives -0.2, which wraps to 359.8.
    if (crankRotation < 0) crankRotation += 360;
    crankRotation = std::fmod(crankRotation, 360.0f);
    local_euler(cranks, {crankRotation, 0, 0});
    // Turned back by the crank's own angle, the pedals stay level.
    local_euler(pedalPlatformA, {-crankRotation, 0, 0});
    local_euler(pedalPlatformB, {-crankRotation, 0, 0});

    float r = 0;
    if (GameObject* vf = visualFrontWheel.get()) r = std::nearbyint(vf->transform().local_euler_angles().y);
    if (r > 180) r -= 360;
    // As the wheel spins, the same pose can be reported with its yaw turned by 180. A steer of 10
    // may read 190, which becomes -170 and here 10 again; one of -10 may read 170, which becomes
    // 350 and then -10.
    if (!(r > -90 && r < 90)) {
      r += 180;
      if (r > 180) r -= 360;
    }
    steerValue = r;
    local_euler(handlebarRotation, {0, r, 0});
  }

  // 8. Lean.
  if (tiltBasedOnSpeed && !ragdollMode) {
    float tilt = 0;
    if (moveSpeed > -1 && moveSpeed < 1) {
      show(kickStand, true);
      show(kickstandLeg, false);
    } else {
      show(kickStand, false);
      show(kickstandLeg, true);
      // The lean grows with speed: the bracket is 1.5 at speed 5 and 2 at speed 10.
      tilt = steerValue * tiltScale * (moveSpeed * 0.1f + 1);
    }
    if (GameObject* pivot = vehicleTiltNull.get())
      pivot->transform().set_local_rotation(engine::ease_towards(pivot->transform().local_rotation(),
                                                                 engine::euler_to_quat({0, 0, tilt}), 0.5f, dt));
  }
}

}  // namespace ride
