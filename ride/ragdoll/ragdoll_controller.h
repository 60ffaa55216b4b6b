// Switches a character between its animated state (one body carries it, the
// animation moves its limbs) and its ragdoll state (every limb a free body
// on its joints), and turns its head towards the rider while it looks. The
// traffic strikes it through Strikeable (city/ cannot name this class).
// Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "city/traffic/strikeable.h"
#include "engine/render3d/animator.h"
#include "engine/core/object.h"
#include "engine/physics3d/physics3d.h"
#include "engine/core/ref.h"

namespace ride {

class PlayerController;

class RagdollController : public engine::Behaviour<RagdollController>, public city::Strikeable {
 public:
  bool ragdollActive = false;                                   // wanted: limp (true) or animated
  bool lastActive = false;                                      // last applied
  std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;     // the limbs
  std::vector<engine::Ref<engine::Collider3D>> _colliders;      // index by index with the limbs
  std::vector<glm::vec3> bodyPartStartingPos, bodyStartingRot;  // local position, local Euler angles
  engine::Ref<engine::GameObject> normalCollider;               // the animated character's collider object
  engine::Ref<engine::Rigidbody> normalRigidbody;               // carries the animated character
  engine::Ref<engine::Animator> _anim;
  engine::Ref<engine::Rigidbody> forceObject;  // the rider's animated bike frame
  bool deactivteOnWake = true;
  bool resetPosNow = false;
  bool addFoceOnRagdoll = true;
  float _force = 100;
  bool isPlayerController = false;
  engine::Ref<PlayerController> playerController;  // the rider, when isPlayerController
  engine::Ref<engine::GameObject> headPos;         // the head bone
  bool useHeadLook = true;
  engine::Ref<engine::GameObject> frontBikeLight, rearBikeLight;
  bool looking = false;
  float refreshSkeletonInterval = 5;
  float lastRefresh = 0;
  float yRot = 0, lerpVal = 0;
  bool isNPC = false;
  engine::Ref<engine::GameObject> headLooker;
  // The rider the head turns to. Empty: the object tagged "Player", looked
  // for at most once a second until found.
  engine::Ref<engine::GameObject> player;
  // Traffic people (not isNPC) decide `looking` themselves within this
  // distance of the rider: their agent lives below this layer.
  float lookDistance = 10;
  // The velocity the last strike brought (what the agent moved at).
  glm::vec3 strikeVelocity{0};

  void start() override;
  void on_enable() override;
  void fixed_update() override;
  void update() override;
  void late_update() override;

  void ActivateRagdoll();
  void DeactivateRagdoll();
  void UpdateRagdollState();
  // Applies the state after 1 s, then again 2 s later.
  void DelayedUpdate();

  // Strikeable: goes limp once, pushed as the moving agent it was (`push` is
  // its velocity; half its forward part is the speed the limbs take). A
  // second strike while limp changes nothing.
  void RagdollStrike(glm::vec3 push) override;
  bool IsRagdolled() const override { return ragdollActive; }

  // Times the state was applied (traces and tests).
  int applyCount = 0;

 private:
  engine::GameObject* Rider();
  float PushSpeed() const;
  void HeadLook();
  bool limpApplied_ = false;  // what the limbs are now, whatever lastActive says
  float nextRiderSearch_ = 0;
  bool rebuildJointsAtRest_ = false;
};

}  // namespace ride
