// Builds the two bikes as physics objects: the ride model's bike (a body on
// two wheel spheres with ground probes, force point and every visual part the
// ride step moves) and the wheel bike on four physics wheels. Main thread
// only; call while a scene is being built.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

namespace ride {

class PlayerController;
class BikeController;

// The ride model's bike at `position`, facing +z, wheels on the ground.
PlayerController* BuildRideBike(const glm::vec3& position);
// The wheel bike at `position`, facing +z.
BikeController* BuildWheelBike(const glm::vec3& position);

}  // namespace ride
