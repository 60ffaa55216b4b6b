// One occupied city cell's object: it remembers its cell and reads its
// neighbours from the finished grid. Set up once by the city maker; static after.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class CityMaker;

class WorldTile : public engine::Behaviour<WorldTile> {
 public:
  int myIndex = 0;
  int myXvalue = 0;  // column
  int myYvalue = 0;  // row
  int currentMesh = 0;
  bool isRoad = false;
  engine::Ref<CityMaker> _cityMaker;
  // Codes of the four neighbours; a neighbour outside 1 .. citySize - 1 leaves 0.
  int cellAbove = 0, cellBelow = 0, cellLeft = 0, cellRight = 0;
  bool isTransitionRoad = false;
  bool tryToFaceRoads = true;

  // Called once right after the tile is made, when the grid is final.
  void SpawnedIn(int newIndex, int newX, int newY);
  // Reads the neighbours and takes the cell's code as the mesh index; the
  // mesh table and the turning toward roads come with the tile meshes.
  void CheckSurroundings();
};
