#include "city/grid/ride_city_settings.h"

#include "city/grid/city_grid.h"

namespace city {

void ApplyRideSceneCitySettings(CityGrid& grid) {
  // A shore instead of a cut-off rectangle, no stubs of road ending in
  // blocks, and four districts with their own buildings.
  grid.erodeEdges = true;
  grid.erodeDeadEndRoads = true;
  grid.useBiomes = true;
  // Main roads halt three cells short of other major intersections. Without a
  // stopping distance every arm runs its full length and the centre becomes a
  // solid comb of parallel roads two cells apart; with three the arms close
  // into blocks around courtyards, parks and squares.
  grid.roadStopDist = 3.0f;
}

}  // namespace city
