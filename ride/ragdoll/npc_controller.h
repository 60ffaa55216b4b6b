// A standing person (at a destination, on a square): watches the rider when
// it comes near, turns its head to it within 10 m and falls over when the
// rider hits it. Main thread only.
#pragma once

#include "engine/render3d/animator.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace ride {

class RagdollController;

class npcController : public engine::Behaviour<npcController> {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<RagdollController> _ragdoll;
  bool canRagDoll = true;
  engine::Ref<engine::GameObject> player;  // the rider
  float payAttentionDist = 5;
  engine::Ref<engine::GameObject> looker;  // turned to face the rider
  float playerDist = 0;
  engine::Ref<engine::GameObject> tilter;  // eases round to the looker's yaw
  bool canWatchPlayer = true;

  void update() override;
  // The rider hit this person.
  void CrashedInto();
};

}  // namespace ride
