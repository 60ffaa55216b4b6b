/*
 * Measures from this object but turns looker, which keeps its last heading once the rider is out
 * of range.
 */
#include "ride/ragdoll/face_player.h"

namespace ride {

void FacePlayer::update() {
  if (!player || !looker) return;
  const glm::vec3 rider = player->transform().position();
  playerDist = glm::distance(transform().position(), rider);
  if (playerDist >= payAttentinoDist) return;
  engine::Transform& t = looker->transform();
  t.look_at(rider);
  // Drops the pitch that look_at gave.
  t.set_local_euler_angles({0, t.local_euler_angles().y, 0});
}

}  // namespace ride
