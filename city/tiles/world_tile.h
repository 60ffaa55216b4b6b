// One occupied city cell's object: reads its neighbours from the finished grid,
// picks its mesh and yaw, and shows and collides that mesh. Set up once by the
// city maker (SpawnedIn) when the grid is final; static after.
#pragma once

#include <glm/ext/vector_int2.hpp>
#include <glm/vec2.hpp>

#include "city/tiles/tile_meshes.h"
#include "engine/object.h"
#include "engine/physics3d_collider.h"
#include "engine/ref.h"
#include "engine/render3d_renderer.h"

namespace city {

class CityMaker;

// Mesh indices of the tile table; the art behind each is the table's, the
// meanings are fixed (codes 1, 5 .. 8 and the woodland codes are their own index).
namespace TileMesh {
inline constexpr int Square = 5;
inline constexpr int DoubleWide = 6;
inline constexpr int ParkingLot = 8;
inline constexpr int RoadBase = 10;  // + road type: 10 isolated .. 15 crossroads
inline constexpr int DeadEnd = 11;
inline constexpr int Straight = 12;        // with a bike lane
inline constexpr int UptownVariantA = 16;  // 16 .. 19 by noise band
inline constexpr int VerticalRun = 20;
inline constexpr int HorizontalRun = 21;
inline constexpr int VerticalTransition = 22;
inline constexpr int HorizontalTransition = 23;
inline constexpr int Neighbourhood = 24;  // 24 .. 27
inline constexpr int Midtown = 28;        // 28 .. 31
inline constexpr int Downtown = 32;       // 32 .. 44
inline constexpr int BorderDeadEnd = 49;
inline constexpr int SquareB = 50;
inline constexpr int NeighbourhoodAlternate = 56;  // 56 .. 59, on the checkerboard
inline constexpr int Count = 60;
}  // namespace TileMesh

class WorldTile : public engine::Behaviour<WorldTile> {
 public:
  // The mesh table (shared by every tile of a city), indexed by mesh index.
  TileMeshTablePtr meshes;
  int myIndex = 0;
  int myXvalue = 0;  // column
  int myYvalue = 0;  // row
  int currentMesh = 0;
  // Where the mesh is shown and collided; UpdateTile adds what the tile
  // object lacks, so a bare template makes whole tiles.
  engine::Ref<engine::MeshFilter> _meshFilter;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  engine::Ref<engine::MeshCollider> _meshCollider;
  bool isRoad = false;
  engine::Ref<CityMaker> _cityMaker;
  bool useFrustrumCulling = false;
  bool useDistanceCulling = false;
  // Codes of the four neighbours; a neighbour outside 1 .. citySize - 1 leaves 0.
  int cellAbove = 0, cellBelow = 0, cellLeft = 0, cellRight = 0;
  // A straight piece joining a straight run to a junction or an end.
  bool isTransitionRoad = false;
  bool tryToFaceRoads = true;  // non-road tiles turn toward an adjacent road
  int maxRenderDistance = 15;  // cells, for UpdateCulling
  int frustramAngle = 20;      // degrees, half-angle of UpdateCulling's view test
  // The yaw CheckSurroundings chose, degrees (also the object's local yaw).
  float yaw = 0.0f;

  // Called once right after the tile is made, when the grid is final.
  void SpawnedIn(int newIndex, int newX, int newY);
  // Chooses mesh and yaw from the cell and its neighbours, then UpdateTile.
  void CheckSurroundings();
  // (type, rotation) of another cell by its road neighbours, without the
  // out-of-town border exception; outside the grid counts as not road.
  glm::vec2 GetRoadValue(int cellIndex) const;
  // Shows meshes[currentMesh], collides with it, and adds the LOD group.
  void UpdateTile();
  // Optional visibility test against the rider's cell and yaw (a debug aid
  // the batched city does not need): shows or hides the tile's renderer.
  void UpdateCulling();
  // The test itself for the rider at `playerCell` (column, row) with world
  // yaw `playerYaw` degrees, with its log lines.
  bool CullingVisible(glm::ivec2 playerCell, float playerYaw) const;
  // Shows or hides what the tile draws.
  void SetShown(bool shown);

  // The tile noise and the random yaw it gives (multiples of 90 degrees).
  static int RandomYaw(float tileNoise);

  // Neighbour indices of the last CheckSurroundings (-1 when outside).
  int indexAbove = -1, indexBelow = -1, indexLeft = -1, indexRight = -1;
};

}  // namespace city
