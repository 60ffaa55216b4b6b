/*
 * Measures the rider's distance each frame and drives two separate things from it: the looker with
 * its tilter, and the ragdoll's head look.
 */
#include "ride/ragdoll/npc_controller.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "ride/ragdoll/ragdoll_controller.h"

namespace ride {

void npcController::update() {
  if (!player) return;
  const glm::vec3 rider = player->transform().position();
  playerDist = glm::distance(transform().position(), rider);
  if (playerDist < payAttentionDist && canWatchPlayer && looker) {
    looker->transform().look_at(rider);
    if (tilter) {
      // Eases round over about a second, as a per-frame rotate-towards.
      const glm::quat to = engine::euler_to_quat({0, looker->transform().euler_angles().y, 0});
      // At 60 frames per second t is about 0.017, so each frame closes that share of the turn
      // left.
      const float t = std::clamp(engine::time().delta_time() / 1.0f, 0.0f, 1.0f);
      tilter->transform().set_rotation(glm::slerp(tilter->transform().rotation(), to, t));
    }
  }
  if (RagdollController* r = _ragdoll.get(); r && r->useHeadLook) {
    r->player = player;
    // RagdollController keeps this value only when its isNPC is set; otherwise its late_update
    // decides again.
    r->looking = playerDist < 10;
  }
}

void npcController::CrashedInto() {
  if (!canRagDoll) return;
  // Unlike RagdollStrike, this sets no strikeVelocity.
  if (RagdollController* r = _ragdoll.get()) r->ActivateRagdoll();
}

}  // namespace ride
