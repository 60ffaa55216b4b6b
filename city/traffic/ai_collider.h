// Links a separate collider (a bumper, a trigger) to the agent it belongs to.
// Scene data; main thread.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class AutoVehicle;

class AiCollider : public engine::Behaviour<AiCollider> {
 public:
  engine::Ref<AutoVehicle> _brain;
};
