#include "city/tiles/world_tile.h"

#include "city/grid/city_maker.h"

void WorldTile::SpawnedIn(int newIndex, int newX, int newY) {
  myIndex = newIndex;
  myXvalue = newX;
  myYvalue = newY;
  const CityMaker* city = _cityMaker.get();
  isRoad = city && newIndex >= 0 && newIndex < city->citySize && IsRoadCode(city->_CityGrid[newIndex]);
  CheckSurroundings();
}

void WorldTile::CheckSurroundings() {
  const CityMaker* city = _cityMaker.get();
  if (!city || myIndex < 0 || myIndex >= city->citySize) return;
  const auto& grid = city->_CityGrid;
  const auto code = [&](int j) { return city->Inside(j) ? grid[j] : 0; };
  cellAbove = code(myIndex + city->cityWidth);
  cellBelow = code(myIndex - city->cityWidth);
  cellRight = code(myIndex + 1);
  cellLeft = code(myIndex - 1);
  currentMesh = grid[myIndex];
}
