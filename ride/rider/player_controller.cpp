/*
 * Turns touch and key input into the bike's motion once per physics step. Input moves two values
 * that persist between steps, momentum and turnValue (0 is full left, 0.5 straight, 1 full right);
 * these drive the body, and the wheels, cranks, bars and lean are then posed from the result. The
 * ground probes and speed measure come first because later steps depend on them. A crash sets
 * ragdollMode, which replaces braking, steering and drive with a freed body until RespawnFromFall
 * clears it.
 */
#include "ride/rider/player_controller.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/math.h"
#include "framework/localization/localization.h"
#include "ride/camera/camera_rig.h"
#include "ride/rider/number_text.h"
#include "ride/rider/rider_animator.h"

using engine::GameObject;
using engine::Ref;

namespace ride {

namespace {

// Empty references are skipped here and in the helpers below, so a rider with unassigned parts or
// labels can still ride.
void show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->set_active(on);
}
bool shown(const Ref<GameObject>& g) {
  GameObject* o = g.get();
  return o && o->active_self();
}
void set_text(const Ref<engine::UIText>& t, const std::string& s) {
  if (engine::UIText* u = t.get()) u->text = s;
}
void local_euler(const Ref<GameObject>& g, glm::vec3 e) {
  if (GameObject* o = g.get()) o->transform().set_local_euler_angles(e);
}
void local_scale(const Ref<GameObject>& g, glm::vec3 s) {
  if (GameObject* o = g.get()) o->transform().set_local_scale(s);
}
// The lean pivot's per-step rotate-towards.
void ease_lean(const Ref<GameObject>& g, const glm::quat& target, float time, float dt) {
  if (GameObject* o = g.get())
    o->transform().set_local_rotation(engine::ease_towards(o->transform().local_rotation(), target, time, dt));
}

}  // namespace

void PlayerController::start() {
  if (!_rb) _rb = get_component<engine::Rigidbody>();
  // Seeded so that the first step in position mode does not measure the distance from the world
  // origin as speed.
  oldPosition = transform().position();
  // Gives a fall a place to return to even if both wheels have never touched the ground together.
  lastGroundedPosition = transform().position();
  lastGroundedYaw = transform().euler_angles().y;
}

void PlayerController::fixed_update() {
  RunBookkeeping();
  // Fallen through the world (off its edge, or through a gap): never for long.
  belowGroundFor = transform().position().y < belowGroundY ? belowGroundFor + engine::time().delta_time() : 0.0f;
  // The timer drops to zero on a step at or above belowGroundY, so only an unbroken stay counts.
  // This runs before the freezeControls return, so a frozen rider is brought back too.
  if (belowGroundFor >= belowGroundRespawn) RespawnFromFall();
  if (freezeControls) return;
  RideStep();
}

void PlayerController::RespawnFromFall() {
  engine::log_info(engine::cat("The rider was below the ground for ", belowGroundFor, " s and starts again at (",
                               lastGroundedPosition.x, ", ", lastGroundedPosition.y, ", ", lastGroundedPosition.z, ")"));
  belowGroundFor = 0;
  // A little above the spot, so the wheels settle onto the ground again.
  transform().set_position(lastGroundedPosition + glm::vec3(0, 0.1f, 0));
  // Only the heading is kept; the pitch and roll of the fall are dropped.
  transform().set_euler_angles({0, lastGroundedYaw, 0});
  // Without this, position mode would read the jump back as travel: 20 units would show as a
  // moveSpeed of 200.
  oldPosition = transform().position();
  if (engine::Rigidbody* rb = _rb.get()) {
    rb->set_velocity(glm::vec3(0));
    rb->set_angular_velocity(glm::vec3(0));
  }
  momentum = 0;
  overcharge = 0;
  ragdollMode = false;
}

float PlayerController::Pitch() const {
  float x = transform().local_euler_angles().x;
  // Makes the angle signed for the flip test: 350 becomes -10.
  if (x > 180) x -= 360;
  return x;
}

void PlayerController::Crashed(const std::string& colName) {
  // Counts repeated requests as well; the lines after the early return run only for the first
  // crash, so its name and time are kept.
  ++crashCalls;
  if (ragdollMode) return;
  ragdollMode = true;
  freezeContolTime = static_cast<float>(engine::time().time());
  autoDrive = false;
  lastCrash = colName;
  engine::log_info(engine::cat("Crashed into ", colName));
}

void PlayerController::CheckRaycasts() {
  engine::Physics3D& physics = engine::Engine::current().physics3d();
  auto probe = [&](const Ref<GameObject>& point, float length) {
    GameObject* p = point.get();
    // A missing cast point reads as a wheel off the ground, which rules out gaining momentum in
    // step 12.
    if (!p) return false;
    return static_cast<bool>(physics.raycast(p->transform().position(), p->transform().forward(), length));
  };
  frontWheelGrounded = probe(frontWheelCastPoint, 0.2f);
  rearWheelGrounded = probe(backWheelCastPoint, 0.3f);
}

float PlayerController::SliderTarget() const {
  const engine::Input& in = engine::input();
  const float w = static_cast<float>(in.screen_width());
  const float x = in.pointer_position().x;
  const CameraRig* rig = camRig.get();
  if (rig && rig->landscapeMode) {
    // Half the screen spans the full steering range: on a 1000 pixel wide screen, x = 250 gives
    // 0.5 here, and x = 750 gives 0.5 for the right half.
    if (rig->guiLeftSide) return engine::clamp(x / (0.5f * w), 0.0f, 1.0f);
    return engine::clamp((x - 0.5f * w) / (0.5f * w), 0.0f, 1.0f);
  }
  return x / w;
}

void PlayerController::PlaceKnob() {
  if (GameObject* k = sliderGraphic.get())
    k->transform().set_local_position({engine::clamp(turnValue, 0.07f, 0.97f), 0, 0});
}

void PlayerController::RideStep() {
  const engine::Input& in = engine::input();
  const float dt = engine::time().delta_time();
  const float now = static_cast<float>(engine::time().time());
  const float h = static_cast<float>(in.screen_height());
  const float w = static_cast<float>(in.screen_width());
  const bool held = in.pointer_held();
  const glm::vec2 pointer = in.pointer_position();
  engine::Rigidbody* rb = _rb.get();
  engine::Transform& t = transform();

  // 1. Ground probes.
  CheckRaycasts();
  if (frontWheelGrounded && rearWheelGrounded && !ragdollMode) {
    // Skipped while crashed, so a tumbling body does not move the restart spot.
    lastGroundedPosition = t.position();
    lastGroundedYaw = t.euler_angles().y;
  }

  // 2. Speed measure.
  if (useRigidbodyForce) {
    // In the bike's own frame z is forward, so rolling backwards gives a negative speed.
    moveDir = t.inverse_transform_direction(rb ? rb->velocity() : glm::vec3(0));
    moveSpeed = moveDir.z;
  } else {
    moveDir = t.forward();
    // A distance has no sign, so in this mode moveSpeed is never negative and reversing stays
    // false.
    moveSpeed = glm::distance(oldPosition, t.position()) * 10;
    oldPosition = t.position();
  }
  reversing = moveSpeed <= -0.01f;
  show(breakIndicator, false);

  // 3. The pedalling pose follows the crank.
  if (RiderAnimator* anim = _avatarAnim.get()) {
    if (moveSpeed > 0.1f) {
      const bool standing = moveSpeed <= 1.2f && useStandingAnimation;
      // The crank angle picks the point in the loop, 90 degrees giving 0.25, and speed 0 stops the
      // clip from running on by itself. The angle is the previous step's, as step 16 turns the
      // cranks later.
      anim->Play(standing ? "RideBikeStandingLoop" : "RideBikeLoop", crankRotation / 360.0f);
      anim->speed = 0;
    } else {
      anim->SetFloat("moveSpeed", 0);
      anim->speed = 1;
    }
  }

  // 4. Hard-turn drag.
  show(unstuckCollider, false);
  const bool hard_turn = turnValue < 0.2f || turnValue > 0.8f;
  skidding = hard_turn && rearWheelGrounded && moveSpeed > 0.1f;
  show(rearSkidMark, skidding);
  if (hard_turn) {
    // May push momentum below zero; the clamp in step 12 brings it back.
    momentum -= dt * (useRigidbodyForce ? 30.0f : 5.0f);
    if (!useRigidbodyForce) show(breakIndicator, true);
    if (momentum < 4) show(unstuckCollider, true);
  }

  // 5. Read-outs.
  set_text(speedText, FormatNumber(engine::clamp(moveSpeed * 10, 0.0f, 999.0f), 0) + framework::tr("Ride_Unit_Speed"));
  set_text(kmText, FormatNumber(travelCounter * 0.0001, 2) + framework::tr("Ride_Unit_Distance"));

  // 6. Pedal input.
  const float raw_vertical = in.axis_raw("Vertical");
  const bool up = in.key_held("up");
  const bool pedalling = (held && pointer.y < 0.4f * h) || up || autoDrive || raw_vertical > 0;
  const float s = SliderTarget();
  if (pedalling) {
    set_text(statusText, framework::tr("Ride_Status_Moving"));
    // Keys leave the steering to step 13; touch and autoDrive pull it a quarter of the way towards
    // the pointer each step.
    if (!(up || raw_vertical > 0)) turnValue = engine::lerp(turnValue, s, 0.25f);
    PlaceKnob();
  }

  // 7. Recentre.
  if (turnValue != 0.5f && (!held || pointer.y > 0.3f * h)) {
    set_text(statusText, " ");
    turnValue = engine::lerp(turnValue, 0.5f, 0.1f);
    PlaceKnob();
  }

  // 8. Touch brake.
  bool touch_braking = false;
  // Between 0.3 and 0.4 of the height the touch also counts as pedalling; once the bike rolls
  // forward, step 12 tests braking first, so braking wins.
  if (held && pointer.y > 0.3f * h && pointer.y < 0.8f * h) {
    set_text(statusText, framework::tr("Ride_Status_Braking"));
    turnValue = engine::lerp(turnValue, s, 0.25f);
    PlaceKnob();
    touch_braking = true;
  }

  // 9. Camera tap.
  if (held && pointer.y >= 0.8f * h && !shown(suggestInstructions) && pointer.x >= 0.6f * w && !shown(settingsMenu) &&
      now - lastChangeCamera > 0.25f) {
    // The test is for a held pointer, not a fresh press, so this stamp limits a resting finger to
    // about four changes a second.
    lastChangeCamera = now;
    if (CameraRig* rig = camRig.get()) rig->NextCameraAngle();
  }

  // 10. Crash triggers.
  const float pitch = Pitch();
  // Tested before the branch below, so a crash found here frees the body in the same step.
  if (pitch < -80 || (pitch > 80 && !ragdollMode)) Crashed("FlippedOver");
  if (in.key_held("space") && !ragdollMode) Crashed("CrashButton");

  if (ragdollMode) {
    // 11. Crashed: let the body go, bring the visuals upright.
    show(kickStand, false);
    if (rb) rb->constraints = engine::kFreezeNone;
    ease_lean(vehicleTiltNull, glm::quat(1, 0, 0, 0), 0.5f, dt);
  } else {
    // 12. Brake and momentum.
    breaking = false;
    if (shown(suggestInstructions) && momentum > 1.25f) show(suggestInstructions, false);
    const bool brake_input = touch_braking || in.key_held("down") || raw_vertical < 0;
    if (brake_input) {
      // Braking applies only while rolling forward. Within 0.01 of standstill neither flag is set,
      // and momentum follows the pedalling or coasting rule.
      if (moveSpeed >= 0.01f) {
        reversing = false;
        breaking = true;
      } else if (moveSpeed <= -0.01f) {
        reversing = true;
        breaking = false;
      }
      show(breakIndicator, true);
    }
    if (!reversing) {
      if (breaking) {
        momentum -= dt * (useRigidbodyForce ? 20.0f : 8.0f);
      } else if (pedalling && frontWheelGrounded && rearWheelGrounded) {
        // Quick to start, slow to top out: 0 to 2.5 takes about 0.4 s, and the remaining 7.5 takes
        // 10 s.
        momentum += dt * (momentum < 2.5f ? 6.0f : 0.75f);
      } else {
        momentum -= 2 * dt;
      }
      // The upper bound must stay the same 10 that step 17 tests, since overcharge builds only
      // when momentum reaches it.
      momentum = engine::clamp(momentum, 0.0f, 10.0f);
    }

    // 13. Keyboard steering.
    const float horizontal = in.axis("Horizontal");
    // Step 7 keeps pulling towards the centre meanwhile, so with no touch a fully held key settles
    // near 0.9, which is still a hard turn for step 4.
    if (horizontal != 0) turnValue = engine::lerp(turnValue, (horizontal + 1) * 0.5f, 0.3f);

    // 14. Yaw.
    float m = dt * maxSteeringAngle * (2 * turnValue - 1);
    if (touch_braking || !frontWheelGrounded) m = 0;
    if (!frontWheelGrounded && !rearWheelGrounded) {
      lastAirBourne = now;
      // Comes on top of the coasting loss in step 12.
      momentum = engine::clamp(momentum - dt, 0.0f, 10.0f);
    }
    if (exponentialSteering) {
      // The fabs keeps the sign of the turn. Blending in the square softens small turns: at a 0.02
      // s step and 60 degrees, full lock goes from 1.2 to 1.272, while half lock goes from 0.6 to
      // 0.528.
      const float q = m * std::fabs(m);
      m = engine::lerp_unclamped(q, m, 0.7f);
    }
    if (m != 0) {
      glm::vec3 e = t.local_euler_angles();
      // m already contains dt, and dt * 50 is 1 only at a 0.02 s step, so another step length
      // changes the turn rate.
      e.y += m * dt * 50;
      t.set_local_euler_angles(e);
    }

    // 15. Drive.
    const float d = momentum + overcharge * 16;
    if (d != 0 && (frontWheelGrounded || rearWheelGrounded) && rb) {
      if (useRigidbodyForce) {
        const glm::vec3 at = forcePoint ? forcePoint->transform().position() : t.position();
        rb->add_force_at_position(t.forward() * d * topSpeed * dt, at);
      } else {
        // A step's move at speed is longer than a wall is thick: the bike
        // goes as far as the first wall in its way (slopes and kerbs it rides
        // up are left to the contacts, as a direct move leaves them).
        engine::Engine::current().physics3d().move_swept(*rb, t.forward() * d * topSpeedB * dt, kRideUpNormalY);
      }
    }
    if (forceZrotationToZero && rb) {
      // A crash clears all constraints, so the roll lock is added again on each uncrashed step.
      // The visible lean comes from vehicleTiltNull instead.
      rb->constraints |= engine::kFreezeRotationZ;
      const glm::vec3 e = t.euler_angles();
      t.set_euler_angles({e.x, e.y, 0});
    }

    // 16. Spinning parts.
    travelCounter += dt * moveSpeed * 200;
    const float wheel_angle = -std::fmod(travelCounter, 360.0f);
    local_euler(visualFrontWheel, {wheel_angle, 0, 0});
    // In a skid the rear wheel and cranks hold their angle while the front wheel keeps turning.
    if (!skidding) {
      local_euler(visualBackWheel, {wheel_angle, 0, 0});
      if (reversing) {
        // moveSpeed is negative here, so subtracting still increases the crank angle.
        crankRotation -= dt * moveSpeed * crankRatio;
      } else if (frontWheelGrounded || rearWheelGrounded || moveSpeed > 0.5f) {
        crankRotation = std::fmod(crankRotation + dt * moveSpeed * crankRatio, 360.0f);
      }
      // Needed for a slight backward roll above the reversing threshold, which fmod leaves
      // negative.
      if (crankRotation < 0) crankRotation += 360;
      crankRotation = std::fmod(crankRotation, 360.0f);
      local_euler(cranks, {crankRotation, 0, 0});
      local_euler(pedalPlatformA, {-crankRotation, 0, 0});
      local_euler(pedalPlatformB, {-crankRotation, 0, 0});
    }
    steerValue = (2 * turnValue - 1) * 25;
    if (GameObject* bar = handlebarRotation.get()) {
      glm::vec3 e = bar->transform().local_euler_angles();
      e.y = steerValue;
      bar->transform().set_local_euler_angles(e);
    }
  }

  // 17. Power bars.
  if (momentum < 10) {
    local_scale(powerBar, {1, 1, momentum * 0.1f});
    local_scale(powerBarB, {1, 1, 0});
    overcharge = engine::clamp(overcharge - 2 * dt, 0.0f, 1.0f);
  } else {
    // Filling takes 50 s at full momentum; below it the charge drains in half a second.
    overcharge = engine::clamp(overcharge + dt * 0.02f, 0.0f, 1.0f);
    local_scale(powerBar, {1, 1, 1});
    local_scale(powerBarB, {1, 1, overcharge});
  }
  // The exact comparison works because the clamp stops at 1.
  show(fullPowerBar, overcharge == 1.0f);
  // Copied only now, after steps 4 and 12 have had their chance to show the indicator.
  show(breakUIObject, shown(breakIndicator));

  // 18. Lean.
  if (tiltBasedOnSpeed && !ragdollMode) {
    float c = 0;
    if (moveSpeed > -0.1f && moveSpeed < 0.1f) {
      const bool stand = frontWheelGrounded && rearWheelGrounded && turnValue > 0.35f && turnValue < 0.65f;
      show(kickStand, stand);
      show(kickstandLeg, !stand);
    } else {
      // Rolling: the stand folds up (the deployed one goes, or both would show).
      show(kickstandLeg, true);
      show(kickStand, false);
      // At turnValue 0.6 and speed 1 this gives 6.6 degrees; at speed 3 it gives 19.8, which the
      // clamp below cuts to 10.
      c = tiltScale * (2 * turnValue - 1) * 33 * moveSpeed;
    }
    ease_lean(vehicleTiltNull, engine::euler_to_quat({0, 0, engine::clamp(c, -10.0f, 10.0f)}), 0.9f, dt);
  }
}

}  // namespace ride
