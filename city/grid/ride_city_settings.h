// The city settings of the ride's scene: what the ride's city maker overrides
// on top of the object defaults. Shared by the scene builder and the map tool
// so both show the same city for a seed. Pure; any thread.
#pragma once

namespace city {

class CityGrid;

// Turns on edge erosion, dead-end erosion and districts (all off on a new
// object), sets the main roads' stopping distance to 3 cells (0 on a new
// object) and keeps every other default.
void ApplyRideSceneCitySettings(CityGrid& grid);

}  // namespace city
