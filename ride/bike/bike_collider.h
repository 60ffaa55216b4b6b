// Logs the speed of every impact of the bike's body. Main thread only;
// called after the physics step.
#pragma once

#include "engine/object.h"
#include "engine/physics3d.h"

namespace ride {

class BikeCollider : public engine::Behaviour<BikeCollider> {
 public:
  float lastImpactSpeed = 0;
  void on_collision_enter(const engine::Collision3D& collision) override;
};

}  // namespace ride
