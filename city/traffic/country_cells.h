// What the traffic reads of the countryside around the city: the outer code
// of a cell outside the grid (its mesh), whether the ring has drawn it, and
// its cell data (road code and yaw). The outer ring implements it; without
// one the country roads get no pieces. Main thread only.
#pragma once

#include <glm/vec2.hpp>

namespace city {

class CountryCells {
 public:
  virtual ~CountryCells() = default;
  // The outer ring's mesh code of a cell outside the grid.
  virtual int OuterMesh(int x, int y) const = 0;
  virtual bool IsDrawn(int x, int y) const = 0;
  // (road code, yaw in degrees) of a drawn cell; code 0: no road.
  virtual glm::vec2 CellData(int x, int y) const = 0;
};

// Outer mesh codes that are a road or crossroad of any mesh set.
constexpr bool IsCountryRoadMesh(int m) {
  return m == 6 || m == 7 || m == 13 || m == 14 || m == 20 || m == 21 || m == 26 || m == 27;
}

}  // namespace city
