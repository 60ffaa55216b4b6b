// Links a separate collider (a bumper, a trigger) to the agent it belongs to.
// Scene data; main thread.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace city {

class AutoVehicle;

class AiCollider : public engine::Behaviour<AiCollider> {
 public:
  engine::Ref<AutoVehicle> _brain;
};

}  // namespace city
