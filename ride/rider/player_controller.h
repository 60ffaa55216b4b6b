// The rider. For now: the run state the city maker reads and writes when it
// places the rider on a new city. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class CameraRig;

class PlayerController : public engine::Behaviour<PlayerController> {
 public:
  int currentLevel = 0;  // story checkpoint; the city places the rider itself only on 0 and 1
  engine::Ref<engine::GameObject> vehicleTiltNull;  // lean pivot of the bike's visuals
  engine::Ref<CameraRig> camRig;
  float startingWorkDistance = 0.0f;  // world units from the spawn point to the first destination
  bool quitYourJob = false;
};
