#include "ride/ragdoll/ragdoll_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "ride/rider/player_controller.h"

namespace ride {

namespace {
float now() { return static_cast<float>(engine::time().time()); }
}  // namespace

void RagdollController::start() {
  if (useHeadLook && normalRigidbody && headPos) {
    engine::GameObject* looker = engine::create_object("HeadLooker");
    looker->transform().set_parent(&normalRigidbody->transform(), false);
    looker->transform().set_position(headPos->transform().position());
    headLooker = looker;
  }
  // The rig records its rest pose; a controller put together by hand takes
  // the pose it starts in.
  if (bodyPartStartingPos.size() != _colliders.size() || bodyStartingRot.size() != _colliders.size()) {
    bodyPartStartingPos.clear();
    bodyStartingRot.clear();
    for (const engine::Ref<engine::Collider3D>& c : _colliders) {
      engine::Transform* t = c ? &c->transform() : nullptr;
      bodyPartStartingPos.push_back(t ? t->local_position() : glm::vec3(0));
      bodyStartingRot.push_back(t ? t->local_euler_angles() : glm::vec3(0));
    }
  }
  if (deactivteOnWake) {
    ragdollActive = false;
    UpdateRagdollState();
  }
  // A joint's limits count from the pose its bodies have when it is built:
  // build them now, on the recorded pose, before an animation bends a knee.
  engine::Physics3D& physics = engine::Engine::current().physics3d();
  if (!physics.locked()) physics.sync();
}

void RagdollController::on_enable() {
  // Switched on again (a pooled person): its joints are built anew at the
  // next physics step, from the pose the limbs have then.
  rebuildJointsAtRest_ = bodyPartStartingPos.size() == _colliders.size() && !_colliders.empty();
  DelayedUpdate();
}

void RagdollController::fixed_update() {
  if (!rebuildJointsAtRest_) return;
  rebuildJointsAtRest_ = false;
  // Right before that step: on the recorded pose, not the walk it was
  // switched off in, or a knee's stop would sit where the walk bent it.
  if (ragdollActive) return;
  for (size_t k = 0; k < _colliders.size(); ++k) {
    if (engine::Collider3D* c = _colliders[k].get()) {
      c->transform().set_local_position(bodyPartStartingPos[k]);
      c->transform().set_local_euler_angles(bodyStartingRot[k]);
    }
  }
}

void RagdollController::DelayedUpdate() {
  start_routine([](RagdollController* self) -> engine::Routine {
    co_await engine::wait_seconds(1.0f);
    self->UpdateRagdollState();
    co_await engine::wait_seconds(2.0f);
    self->UpdateRagdollState();
  }(this));
}

void RagdollController::update() {
  if (ragdollActive != lastActive) UpdateRagdollState();
  if (resetPosNow) {
    resetPosNow = false;
    UpdateRagdollState();
  }
  if (!ragdollActive && now() - lastRefresh > refreshSkeletonInterval) UpdateRagdollState();
}

void RagdollController::ActivateRagdoll() {
  ragdollActive = true;
  UpdateRagdollState();
}

void RagdollController::DeactivateRagdoll() {
  ragdollActive = false;
  UpdateRagdollState();
}

void RagdollController::RagdollStrike(glm::vec3 push) {
  if (ragdollActive) return;
  strikeVelocity = push;
  ActivateRagdoll();
}

float RagdollController::PushSpeed() const {
  if (isPlayerController) return playerController ? playerController->moveSpeed : 0.0f;
  // A traffic agent's forward speed (what it moved at when struck), halved.
  if (normalRigidbody) return 0.5f * glm::dot(strikeVelocity, normalRigidbody->transform().forward());
  return 0.0f;
}

void RagdollController::UpdateRagdollState() {
  ++applyCount;
  lastRefresh = now();
  lastActive = ragdollActive;
  const bool limp = ragdollActive;
  // Applying limp again (the timed re-applications after a switch-on) keeps
  // a falling body's motion: stopping and pushing it anew would jerk it.
  const bool going_limp = limp && !limpApplied_;
  limpApplied_ = limp;
  const glm::vec3 forward = normalRigidbody ? normalRigidbody->transform().forward() : transform().forward();
  const float s = PushSpeed();
  const bool restore = bodyPartStartingPos.size() == _colliders.size();
  for (size_t k = 0; k < _rigidbodies.size(); ++k) {
    engine::Rigidbody* rb = _rigidbodies[k].get();
    if (rb && (!limp || going_limp)) {
      rb->is_kinematic = !limp;
      rb->use_gravity = limp;
      rb->set_velocity(glm::vec3(0));
      rb->set_angular_velocity(glm::vec3(0));
      rb->sleep();
      if (limp && addFoceOnRagdoll) rb->add_force(glm::vec3(0, 1, 0) * _force + forward * (s * _force * 0.5f));
    }
    engine::Collider3D* c = k < _colliders.size() ? _colliders[k].get() : nullptr;
    if (c) c->set_enabled(limp);
    if (!limp && restore && c) {
      c->transform().set_local_position(bodyPartStartingPos[k]);
      c->transform().set_local_euler_angles(bodyStartingRot[k]);
    }
  }
  if (normalRigidbody) {
    normalRigidbody->is_kinematic = limp;
    normalRigidbody->use_gravity = !limp;
  }
  if (normalCollider) {
    normalCollider->set_active(!limp);
  } else if (normalRigidbody) {
    // An agent's own colliders on the carrier stand for it: the fallen
    // limbs must not land on the ball the agent rode.
    normalRigidbody->game_object().for_each_component<engine::Collider3D>(
        [limp](engine::Collider3D* c) { c->set_enabled(!limp); });
  }
  if (_anim) _anim->set_enabled(!limp);
}

engine::GameObject* RagdollController::Rider() {
  // A search walks the scene: at most once a second while there is no rider.
  if (!player && now() >= nextRiderSearch_) {
    player = engine::find_with_tag("Player");
    nextRiderSearch_ = now() + 1.0f;
  }
  return player.get();
}

void RagdollController::late_update() {
  engine::GameObject* rider = Rider();
  if (!rider) return;
  if (!isNPC) looking = glm::distance(transform().position(), rider->transform().position()) < lookDistance;
  if (looking && useHeadLook && !ragdollActive) HeadLook();
}

void RagdollController::HeadLook() {
  if (!headLooker || !headPos) return;
  engine::Transform& looker = headLooker->transform();
  looker.look_at(Rider()->transform().position() + glm::vec3(0, 1.5f, 0));
  const float a = looker.euler_angles().y;
  yRot = a >= 180 ? 360 - a : a;
  lerpVal = 1 - yRot / 180;
  engine::Transform& head = headPos->transform();
  const glm::vec3 h = head.euler_angles();
  const glm::vec3 l = looker.local_euler_angles();
  // Each angle the short way round: 359 to 1 is two degrees, not 358.
  glm::vec3 d = l - h;
  for (int i = 0; i < 3; ++i) d[i] -= 360.0f * std::round(d[i] / 360.0f);
  head.set_local_euler_angles(h + d * std::clamp(lerpVal, 0.0f, 1.0f));
}

}  // namespace ride
