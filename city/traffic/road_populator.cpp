#include "city/traffic/road_populator.h"

#include "city/grid/city_maker.h"
#include "engine/engine.h"

namespace city {

engine::GameObject* RoadPopulator::EnsureContainer(engine::Ref<engine::GameObject>& slot, const char* name) {
  if (engine::GameObject* g = slot.get()) return g;
  engine::GameObject* g = engine::create_object(name, &game_object());
  g->transform().set_local_position(glm::vec3(0.0f));
  g->transform().set_local_scale(glm::vec3(1.0f));
  slot = g;
  return g;
}

void RoadPopulator::ResetSpawnedCars() {
  EnsureContainer(_drawnRoads, "_DrawnRoads");
  EnsureContainer(_spawnedCars, "_SpawnedCars");
  ++resetCount;
}

void RoadPopulator::RefreshRoadSystem() { start_routine(DelayedRefresh()); }

engine::Routine RoadPopulator::DelayedRefresh() {
  for (int i = 0; i < 3; ++i) co_await engine::wait_fixed_step();
  ResetSpawnedCars();
  for (int i = 0; i < 2; ++i) co_await engine::wait_fixed_step();
  GenerateRoads();
}

void RoadPopulator::GenerateRoads() {
  const CityMaker* city = _cityMaker.get();
  if (!city || !city->mapReady) return;
  ++generateCount;
}

}  // namespace city
