/*
 * Sets the cloud texture's offset to clock time times velocity, not accumulated, so a reset lasts
 * only until the next update.
 */
#include "city/sky/cloud_animation.h"

#include "engine/engine.h"

namespace city {

void CloudAnimation::update() {
  timeVal = static_cast<float>(engine::time().time());
  if (cloduMat) cloduMat->set_texture_offset("_MainTex", timeVal * dir);
}

void CloudAnimation::ResetAndTurnoff() {
  if (cloduMat) cloduMat->set_texture_offset("_MainTex", glm::vec2(0.0f));
  game_object().set_active(false);
}

}  // namespace city
