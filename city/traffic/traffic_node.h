// What every road piece carries: the cell it stands on, its type, its spawn
// points, parked cars and street lights, and the pool it goes back to. The
// street lights follow the day cycle's lamps. Placed by the road populator;
// main thread, physics step.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace city {

class TimeOfDay;
class ObjectPool;

class TrafficNode : public engine::Behaviour<TrafficNode> {
 public:
  engine::Ref<engine::GameObject> playerSpawnPoint;
  glm::vec2 myCellIndex{0.0f};
  int myTileType = 0;
  std::vector<engine::Ref<engine::GameObject>> vehicleSpawns, humanSpawns, bicycleSpawns;
  engine::Ref<engine::GameObject> parkingGroup;
  std::vector<engine::Ref<engine::GameObject>> parkingVehicles;
  bool isTransition = false;
  engine::Ref<engine::GameObject> streetLights;
  int checkLightInterval = 1;
  float lastCheckLights = -99.0f;
  engine::Ref<TimeOfDay> _tod;
  engine::Ref<ObjectPool> myPool;
  bool isOuterCell = false;

  void fixed_update() override;
};

}  // namespace city
