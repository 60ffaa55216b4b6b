// The traffic populator: keeps road pieces and agents in a window around the
// rider. For now: the reset and refresh the city maker asks for after each
// generation. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace city {

class CityMaker;

class RoadPopulator : public engine::Behaviour<RoadPopulator> {
 public:
  engine::Ref<CityMaker> _cityMaker;
  // The containers of placed road pieces and spawned agents.
  engine::Ref<engine::GameObject> _drawnRoads;
  engine::Ref<engine::GameObject> _spawnedCars;
  int resetCount = 0;     // how many resets have run (the window code and tests read it)
  int generateCount = 0;  // how many window updates have run

  void start() override { ResetSpawnedCars(); }
  // Returns everything and makes sure both containers exist under this object.
  void ResetSpawnedCars();
  // Three physics steps later a reset, two more and the window is filled again.
  void RefreshRoadSystem();
  // The window update; nothing while the city is not ready.
  void GenerateRoads();

 private:
  engine::Routine DelayedRefresh();
  engine::GameObject* EnsureContainer(engine::Ref<engine::GameObject>& slot, const char* name);
};

}  // namespace city
