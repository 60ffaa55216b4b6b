// A parked car of a road piece whose door may open in front of the rider:
// the door swings out on its hinge over 0.6 s with the door sound, and closes
// by itself 6 s later. Main thread, every frame.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace progress {
class SFXsounds;
}

namespace city {

class ParkedCar : public engine::Behaviour<ParkedCar> {
 public:
  engine::Ref<engine::GameObject> doorHinge;
  bool doorState = false;
  bool lastDoorState = false;
  float lastOpened = -99.0f;
  engine::Ref<engine::GameObject> raycastPoint;
  float rayLen = 3.0f;
  bool willOpenDoor = false;
  engine::Ref<progress::SFXsounds> _sfx;
  // The rider: the ray is cast only while it is near enough to be hit.
  engine::Ref<engine::GameObject> rider;
  // The hinge's open angle about +y (the driver's door turns outward by +70).
  float openYaw = 70.0f;
  int doorOpenings = 0;  // for tests and the trace

  void update() override;

 private:
  uint64_t tween_ = 0;
};

}  // namespace city
