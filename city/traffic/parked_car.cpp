/*
 * Swings a parked car's door open when its ray meets the rider. The ray only sets doorState; the
 * next update sees that it differs from lastDoorState and starts the swing, the timer and the
 * sound. Closing takes the same path once the timer runs out.
 */
#include "city/traffic/parked_car.h"

#include "engine/core/engine.h"
#include "engine/physics3d/physics3d.h"
#include "engine/core/tween.h"
#include "progress/game_manager/sfx_sounds.h"

namespace city {

void ParkedCar::update() {
  if (!willOpenDoor) return;
  const float now = static_cast<float>(engine::time().time());
  if (doorState != lastDoorState) {
    lastDoorState = doorState;
    if (engine::GameObject* hinge = doorHinge.get()) {
      // A swing still running would pull the hinge the other way.
      engine::TweenHandle(tween_).cancel();
      if (doorState) {
        lastOpened = now;
        tween_ = engine::tween::rotate_local(*hinge, glm::vec3(0.0f, openYaw, 0.0f), 0.6f).id();
        ++doorOpenings;
        if (progress::SFXsounds* s = _sfx.get()) s->DoorOpen();
      } else {
        tween_ = engine::tween::rotate_local(*hinge, glm::vec3(0.0f), 0.6f).id();
      }
    }
  }
  if (doorState && now - lastOpened > 6.0f) doorState = false;
  engine::GameObject* r = rider.get();
  if (engine::GameObject* p = raycastPoint.get(); p && r) {
    const engine::Transform& t = p->transform();
    // A ray of rayLen cannot reach a rider farther off (its body is under 2 m across).
    if (glm::distance(t.position(), r->transform().position()) > rayLen + 2.0f) return;
    const engine::RaycastHit hit =
        engine::Engine::current().physics3d().raycast(t.position(), t.forward(), rayLen, engine::kAllLayers3D, false);
    if (!hit) return;
    const bool rider = hit.game_object()->compare_tag("Player") ||
                       (hit.rigidbody() && hit.rigidbody()->game_object().compare_tag("Player"));
    // A rider still in the ray sets doorState back to true in the same update that timed it out,
    // so the door stays open without a new swing.
    if (rider && now - lastOpened > 1.0f) doorState = true;
  }
}

}  // namespace city
