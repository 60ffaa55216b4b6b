// The traffic populator: keeps a square window of road pieces around the
// rider's cell, spawns cars, cyclists and pedestrians on pieces as they are
// placed and returns agents that drift out of the window or too far away.
// Pieces and agents come from pools. Main thread: every frame, every physics
// step, and the delayed refresh after each city generation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/ext/vector_int2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Collider3D;
}

namespace progress {
class SFXsounds;
}

namespace city {

class CityMaker;
class ObjectPool;
class TrafficNode;
class TimeOfDay;
class CountryCells;

class AutoVehicle;

class RoadPopulator : public engine::Behaviour<RoadPopulator> {
 public:
  bool useObjectPools = true;
  engine::Ref<ObjectPool> carPool, bikePool, humanPool;
  std::vector<engine::Ref<ObjectPool>> roadPiecePools;  // by piece type (entry 0 unused)
  std::vector<engine::Ref<engine::GameObject>> prefabs;  // by piece type, without pools
  engine::Ref<engine::GameObject> autoVehiclePrefab, bicyclePrefab, humanPrefab;
  int maxVehicles = 1, maxBicycles = 1, maxHumans = 1;
  std::vector<engine::Ref<engine::GameObject>> spawnedCars, spawnedBikes, spawnedHumans;
  engine::Ref<CityMaker> _cityMaker;
  engine::Ref<engine::GameObject> player;  // the rider's object
  int xCell = 0, yCell = 0, currentCell = 0;
  int xOfst = 1, yOfst = 1;
  glm::ivec2 coords{0}, lastCoords{0};
  engine::Ref<engine::GameObject> _drawnRoads;
  engine::Ref<engine::GameObject> _spawnedCars;
  float carDespawnDistance = 10.0f;
  float carScale = 1.0f;
  std::vector<glm::ivec2> activeCells, outerCells, newCells, outerNewCells;
  std::vector<engine::Ref<TrafficNode>> activeCellObjects, outerCellObjects;
  int distributionTicks = 0;
  bool updateGrid = false;
  bool forceRefresh = false;
  int roadDrawRadius = 5;
  engine::Ref<TimeOfDay> _timeOfDay;
  engine::Ref<progress::SFXsounds> _sfx;
  // The countryside's roads; without it country cells get no pieces.
  std::shared_ptr<const CountryCells> countryCells;
  // Objects on this layer are agents (the spawn test sweeps only it).
  int agentLayer = 9;

  // Counts for the trace, tests and tools.
  int resetCount = 0;
  int generateCount = 0;
  int64_t spawnedTotal = 0;
  int64_t releasedTotal = 0;
  int ragdollsTotal = 0;  // agents destroyed as ragdolls

  void start() override { ResetSpawnedCars(); }
  void update() override;
  void fixed_update() override { ++distributionTicks; }

  // Three physics steps later a reset, two more and the window is filled again.
  void RefreshRoadSystem();
  // Returns every agent and piece and makes sure both containers exist.
  void ResetSpawnedCars();
  // The window update; nothing while the city is not ready.
  void GenerateRoads();
  // Places one piece (and maybe agents on it) on a city or country cell.
  void CreateRoad(glm::ivec2 _cellCoord, bool isOuterCell, int gridIndex, int outerRoadType, float outerRoadRot);
  // Whether agents are near loc: a sphere of radius 8 swept 16 along +z.
  bool CheckLocationForVehicles(const glm::vec3& loc);
  void DespawnCar(int i);
  void DespawnBike(int i);
  void DespawnHuman(int i);

  // The rider's cell from its position (the formula agents use for theirs).
  glm::ivec2 CellOf(const glm::vec3& world) const;
  // World position of a cell's centre at ground level.
  glm::vec3 CellCentre(int x, int y) const;
  // The cell code under a world position (-2 outside the grid).
  int CodeAt(const glm::vec3& world) const;
  // Live agents of every kind (for the trace and tools).
  int LiveAgents() const;

 private:
  engine::Routine DelayedRefresh();
  engine::GameObject* EnsureContainer(engine::Ref<engine::GameObject>& slot, const char* name);
  void Release(std::vector<engine::Ref<engine::GameObject>>& list, ObjectPool* pool, int i);
  void SpawnAgent(int kind, TrafficNode& node, int gridIndex);
  void ReturnPiece(TrafficNode& node);
  void TraceTraffic();
  double nextTrace_ = 0.0;
  std::vector<engine::Collider3D*> nearby_;  // CheckLocationForVehicles' overlaps, kept for their capacity
  void Cull(std::vector<engine::Ref<engine::GameObject>>& list, ObjectPool* pool, bool heightTest);
};

}  // namespace city
