/*
 * Drives one traffic agent by physics. Each fixed step works out the yaw error to the current
 * waypoint, lets the forward rays set the halt flag, turns the error into a smoothed turn level
 * and a drive level, and applies both to the body. Waypoint triggers hand over the next target; a
 * target without a trigger is passed on by distance inside the step. Later stages of the step use
 * what earlier ones stored, so their order matters.
 */
#include "city/traffic/auto_vehicle.h"

#include <algorithm>
#include <cmath>

#include "city/grid/city_maker.h"
#include "city/sky/time_of_day.h"
#include "city/traffic/ai_collider.h"
#include "city/traffic/colour_set.h"
#include "city/traffic/goal_data.h"
#include "city/traffic/rider_view.h"
#include "city/traffic/road_populator.h"
#include "city/traffic/strikeable.h"
#include "engine/render3d/animator.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d_renderer.h"
#include "progress/game_manager/sfx_sounds.h"

namespace city {

namespace {

float Now() { return static_cast<float>(engine::time().time()); }

// Brings an angle in degrees into (-180, 180], so a yaw error names the shorter turn. A target yaw
// of -170 seen from 100 gives -270, which becomes 90.
float Fold(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg < 0) deg += 360.0f;
  if (deg > 180.0f) deg -= 360.0f;
  return deg;
}

float MoveToward(float value, float target, float delta) {
  if (value < target) return std::min(value + delta, target);
  return std::max(value - delta, target);
}

// The agent a collider belongs to: on its object or a parent, or through an AiCollider.
AutoVehicle* AgentOf(engine::Collider3D& c) {
  engine::GameObject& g = c.game_object();
  if (auto* a = g.get_component<AiCollider>()) return a->_brain.get();
  if (auto* v = g.get_component<AutoVehicle>()) return v;
  return g.get_component_in_parent<AutoVehicle>();
}

}  // namespace

// Searches the children once and remembers even a failed search, so a ragdoll added later is not
// found. The const_cast lets this const getter fill its cache.
Strikeable* AutoVehicle::ragdollController() const {
  auto* self = const_cast<AutoVehicle*>(this);
  if (!ragdollLooked_) {
    self->ragdollLooked_ = true;
    Strikeable* s = FindInterfaceInChildren<Strikeable>(&game_object());
    self->ragdoll_ = dynamic_cast<engine::Component*>(s);
  }
  return dynamic_cast<Strikeable*>(ragdoll_.get());
}

const RiderView* AutoVehicle::Rider() {
  engine::GameObject* p = player.get();
  if (!p) return nullptr;
  if (p->handle() != riderSeen_) {
    riderSeen_ = p->handle();
    riderView_ = dynamic_cast<engine::Component*>(FindInterface<RiderView>(p));
  }
  return dynamic_cast<const RiderView*>(riderView_.get());
}

void AutoVehicle::start() {
  started_ = true;
  // Fills ragdoll_ now, because Step tests that field directly for the head look and would
  // otherwise find it empty until the first strike.
  ragdollController();
  halted = false;
  extraSpeed = static_cast<int>(engine::random().range(0.0f, extraMoveSpeedRandom));
}

void AutoVehicle::on_enable() {
  // Starts two grace periods: 0.5 s in which Step turns the agent straight to its target, and 1.5
  // s in which waypoint triggers are ignored.
  enabledSince = Now();
  RandomizeVehicleMesh();
  halted = false;
  if (engine::Rigidbody* rb = _rb.get()) {
    rb->set_velocity(glm::vec3(0.0f));
    rb->set_angular_velocity(glm::vec3(0.0f));
  }
  turnMomentum = 0.0f;
  momentum = 1.0f;
}

void AutoVehicle::RandomizeVehicleMesh() {
  if (myAiType != aiType::car || vehicleMeshes.size() < 2) return;
  currentMesh = engine::random().range(0, static_cast<int>(vehicleMeshes.size()) - 1);
  if (engine::MeshFilter* f = vehicleMesh.get()) f->shared_mesh = vehicleMeshes[static_cast<size_t>(currentMesh)];
}

void AutoVehicle::PickRandomColour() {
  CityMaker* city = _cityMaker.get();
  ColourSet* colours = city ? city->get_component<ColourSet>() : nullptr;
  if (!colours || colours->bikeColours.size() < 2) return;
  currentColourIndex = engine::random().range(0, static_cast<int>(colours->bikeColours.size()) - 1);
  engine::MeshFilter* f = vehicleMesh.get();
  auto* r = f ? f->get_component<engine::MeshRenderer>() : nullptr;
  if (r && r->material()) r->material()->set_color(colours->bikeColours[static_cast<size_t>(currentColourIndex)]);
}

void AutoVehicle::RagdollStrike() {
  if (canRagdoll) {
    if (myAiType == aiType::car || ragdollMode) return;
    ragdollMode = true;
    if (Strikeable* s = ragdollController()) {
      const RiderView* rider = Rider();
      s->RagdollStrike(rider ? rider->RiderVelocity() : (_rb.get() ? _rb->velocity() : glm::vec3(0.0f)));
    }
    engine::Engine::current().log().info("VEHICLE IS RAGDOLLING");
    ++ragdollLogs;
    ragdollSince = Now();
  } else {
    // Both flags together mean struck but upright: Step stops steering because of ragdollMode, yet
    // keeps the rotation locks because of halted.
    halted = true;
    ragdollMode = true;
  }
}

void AutoVehicle::LookAtCharacter() {
  engine::GameObject* p = player.get();
  if (!p) return;
  playerDist = glm::distance(p->transform().position(), transform().position());
  lookingAtRider = playerDist < 10.0f;
}

void AutoVehicle::PlayHonk() {
  ++honks;
  if (progress::SFXsounds* s = _sfx.get()) s->Honk();
}

void AutoVehicle::PlayGasp() {
  ++gasps;
  if (progress::SFXsounds* s = _sfx.get()) s->Gasp();
}

void AutoVehicle::CheckRaycasts() {
  const float now = Now();
  lastRaycast = now;
  engine::Physics3D& physics = engine::Engine::current().physics3d();
  bool result = halt;
  bool any = false;
  for (const auto& ref : raycastPoints) {
    engine::GameObject* point = ref.get();
    if (!point) continue;
    any = true;
    const engine::Transform& t = point->transform();
    // Waypoints are triggers and never block: the ray passes through them.
    const engine::RaycastHit hit = physics.raycast(t.position(), t.forward(), rayLen, rayMask, false);
    result = hit && !hit.game_object()->get_component<GoalData>();
    if (result) lastObstacle = hit.game_object();
    if (!hit) continue;
    engine::GameObject* other = hit.game_object();
    AutoVehicle* agent = AgentOf(*hit.collider);
    const bool isRider = other->compare_tag("Player") ||
                         (hit.rigidbody() && hit.rigidbody()->game_object().compare_tag("Player"));
    // With rayLen 5 the rider is noticed within 2.5 and another agent within 1. Both cases share
    // the lastSound timer, so more than a second passes between an agent's sounds.
    if (isRider && hit.distance < rayLen * 0.5f && now - lastSound > 1.0f) {
      lastSound = now;
      if (myAiType == aiType::car)
        PlayHonk();
      else
        PlayGasp();
    } else if (agent && agent != this && hit.distance < rayLen * 0.2f && now - lastSound > 1.0f) {
      lastSound = now;
      if (myAiType == aiType::car) PlayHonk();
    }
  }
  if (any) halt = result;
}

void AutoVehicle::UpdateCell() {
  if (const CityMaker* city = _cityMaker.get()) {
    const float pitch = city->zScale * static_cast<float>(std::max(city->spacing, 1));
    const glm::vec3 p = transform().position() - city->transform().position();
    // The offset is cut to whole units before the division and the sum is cut again. With a pitch
    // of 10, a cityWidth of 20 and xoffset 1, an offset of 37.8 gives 37 / 10 + 10 - 1 = 12.7, so
    // column 12.
    xCell = static_cast<int>(static_cast<float>(static_cast<int>(p.x)) / pitch + static_cast<float>(city->cityWidth / 2) -
                             static_cast<float>(xoffset));
    yCell = static_cast<int>(static_cast<float>(static_cast<int>(p.z)) / pitch + static_cast<float>(city->cityHeight / 2) -
                             static_cast<float>(yoffset));
    currentCell = xCell + yCell * city->cityWidth;
  }
}

void AutoVehicle::fixed_update() { Step(engine::time().fixed_delta_time()); }

void AutoVehicle::Step(float dt) {
  const float now = Now();
  engine::Transform& tr = transform();
  engine::GameObject* target = currentTarget.get();
  // 1. Aim.
  if (target) {
    const glm::vec3 to = target->transform().position() - tr.position();
    const float targetYaw = glm::degrees(std::atan2(to.x, to.z));
    if (engine::GameObject* looker = _looker.get())
      looker->transform().set_rotation(engine::euler_to_quat(glm::vec3(0.0f, targetYaw, 0.0f)));
    d = Fold(targetYaw - tr.euler_angles().y);
  }
  // 2. A strike asked for since the last step.
  if (causeRagdoll) {
    causeRagdoll = false;
    RagdollStrike();
  }
  // 3. Head look.
  if (useHeadLook && ragdoll_.get()) LookAtCharacter();
  engine::Rigidbody* rb = _rb.get();
  // 4. Speed in the agent's own frame.
  currentSpeed = rb ? glm::dot(rb->velocity(), tr.forward()) : 0.0f;
  // 5. Animator.
  if (engine::Animator* anim = _anim.get()) anim->set_float("moveSpeed", (halted || halt) ? 0.0f : currentSpeed * 0.2f);
  // 6. Lamps, every 3 s.
  if (engine::GameObject* lamps = nightLights.get()) {
    if (now - lastNightLightCheck > 3.0f) {
      lastNightLightCheck = now;
      const TimeOfDay* tod = _timeOfDay.get();
      const bool on = tod && tod->lightState;
      if (lamps->active_self() != on) lamps->set_active(on);
    }
  }
  // 7. Locks.
  if (rb) {
    if (!ragdollMode || halted) {
      const int which = static_cast<int>(lockWhichAxis);
      if (which != lastWhichAxis) {
        lastWhichAxis = which;
        rb->constraints = lockWhichAxis == lockAxis::none   ? engine::kFreezeNone
                          : lockWhichAxis == lockAxis::lockZ ? engine::kFreezeRotationZ
                                                             : (engine::kFreezeRotationX | engine::kFreezeRotationZ);
      }
      if (lockWhichAxis != lockAxis::none) {
        const glm::vec3 e = tr.local_euler_angles();
        // Constraints stop new rotation but do not undo a tilt already there, so the locked angles
        // are set to zero on each step; yaw stays free.
        tr.set_local_euler_angles(glm::vec3(lockWhichAxis == lockAxis::lockZ ? e.x : 0.0f, e.y, 0.0f));
      }
    } else if (rb->constraints != engine::kFreezeNone) {
      rb->constraints = engine::kFreezeNone;
      // Forgets the applied lock, so it is written again once the agent is no longer limp.
      lastWhichAxis = -1;
    }
  }
  // 8. The agent's cell.
  UpdateCell();
  // 9. Frozen with the rider's controls.
  if (const RiderView* rider = Rider(); rider && rider->FreezeControls()) return;
  // 10. Steering.
  if (!ragdollMode) {
    const RoadPopulator* roads = _populator.get();
    const int ticks = roads ? roads->distributionTicks : 0;
    // Spreads the ray casts over 45 ticks: agent 50 casts when the tick count modulo 45 is 5, as
    // at 5, 50 and 95. In between, halt keeps its last value.
    if (!distributeRaycasts || ticks % 45 == myVehicleIndex % 45) CheckRaycasts();
    if (!halt && target) {
      targetDist = glm::distance(target->transform().position(), tr.position());
      // A target without a trigger (where a lane runs on into the next
      // piece) is passed on by reaching it, so an agent no neighbour took on
      // goes on instead of circling the point.
      if (targetDist < 1.5f && !target->get_component<engine::Collider3D>())
        if (GoalData* goal = target->get_component<GoalData>(); goal && goal->nextGoal.get()) {
          // nextGoal was just checked and TakeNext returns exactly that, so the new target is not
          // null.
          currentTarget = goal->TakeNext();
          target = currentTarget.get();
          targetDist = glm::distance(target->transform().position(), tr.position());
        }
      const float side = d > 0 ? 1.0f : -1.0f;
      const float ad = std::fabs(d);
      if (useTurnMomentum) {
        // Builds the turn up slowly: past 12 degrees at 0.2 per second, which takes 5 s from
        // straight to full, and between 3 and 12 at 0.08. Within 3 degrees it fades at 3 per
        // second, so a full level is gone in a third of a second.
        if (ad > 12.0f)
          turnMomentum = std::clamp(turnMomentum + side * 0.2f * dt, -1.0f, 1.0f);
        else if (ad > 3.0f)
          turnMomentum = std::clamp(turnMomentum + side * 0.08f * dt, -1.0f, 1.0f);
        else
          turnMomentum = MoveToward(turnMomentum, 0.0f, 3.0f * dt);
      } else {
        if (ad <= 2.0f) {
          turnMomentum = 0.0f;
        } else {
          const float before = turnMomentum;
          turnMomentum = std::clamp(turnMomentum + side * 2.0f * dt, -1.0f, 1.0f);
          // Crossing zero stops there for one step, so a small correction cannot flip sides at
          // once: 0.02 minus 0.04 becomes 0, not -0.02.
          if ((before > 0 && turnMomentum < 0) || (before < 0 && turnMomentum > 0)) turnMomentum = 0.0f;
        }
      }
      if (now - enabledSince < 0.5f) {
        // A freshly enabled agent takes the looker's rotation outright, so it starts off facing
        // its target instead of curving toward it.
        turnMomentum = 0.0f;
        if (engine::GameObject* looker = _looker.get()) tr.set_rotation(looker->transform().rotation());
      }
      momentum = std::min(momentum + dt, 1.0f);
    }
  }
  // 11. Stopping for an obstacle.
  if (halt) {
    turnMomentum = 0.0f;
    // Drive drops from 1 to 0 in an eighth of a second but needs a full second to come back.
    momentum = std::max(momentum - 8.0f * dt, 0.0f);
  }
  // 12. Lean.
  if (engine::GameObject* t = tilter.get()) {
    if (myAiType == aiType::car)
      t->transform().set_local_euler_angles(glm::vec3(momentum * -0.5f, 0.0f, turnMomentum * 2.0f));
    else if (myAiType == aiType::bicycle)
      t->transform().set_local_euler_angles(glm::vec3(0.0f, 0.0f, turnMomentum * 3.0f));
  }
  // 13. Turn.
  if (turnMomentum != 0.0f) {
    // Degrees per second, signed by turnMomentum and easing off as the error shrinks: at 9 degrees
    // the factor is 0.2, and it never falls below 0.1, so small errors still close.
    const float rate = std::clamp(std::fabs(d) / 45.0f, 0.1f, 1.0f) * turnSpeed * turnMomentum;
    const glm::vec3 e = tr.euler_angles();
    tr.set_euler_angles(glm::vec3(e.x, e.y + rate * dt, e.z));
  }
  // 14. Drive (backing up when the target is behind).
  if (momentum != 0.0f && rb) {
    // Forward within 80 degrees on either side, or when the target is nearer than 2, whatever its
    // bearing. Backing up uses 60 percent of moveSpeed and leaves out extraSpeed.
    if ((d > -80.0f && d < 80.0f) || targetDist < 2.0f)
      rb->add_force(tr.forward() * ((moveSpeed + static_cast<float>(extraSpeed)) * dt * momentum));
    else
      rb->add_force(tr.forward() * (-(moveSpeed * 0.6f) * dt * momentum));
  }
}

void AutoVehicle::on_trigger_enter(engine::Collider3D& other) {
  // An agent just enabled may already stand in a waypoint's trigger; without the wait it would
  // skip ahead at once.
  if (Now() - enabledSince <= 1.5f) return;
  GoalData* goal = other.game_object().get_component<GoalData>();
  if (!goal || goal->nodeUser != myAiType) return;
  engine::GameObject* next = goal->TakeNext();
  // Any waypoint of the agent's kind redirects it, not just the one it was heading for; a null
  // next leaves it without a target.
  currentTarget = next;
  if (next) targetSpot = next->transform().position();
}

void AutoVehicle::on_trigger_stay(engine::Collider3D& other) {
  // Once the waypoint is taken, currentTarget names the next one and this test turns the old
  // trigger away.
  if (other.game_object().handle() != currentTarget.handle()) return;
  on_trigger_enter(other);
}

}  // namespace city
