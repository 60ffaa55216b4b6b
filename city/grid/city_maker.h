// The city maker: builds the ride's city from a seed when its object starts or
// when asked, owns the grid, the tile objects and the map, and places the
// rider. Main thread only; a generation completes within one call.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "city/grid/city_grid.h"
#include "city/grid/map_texture.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class Texture2D;
}

namespace city {

class WorldTile;
class RoadPopulator;
class OutsideWorldCells;

// The grid state, settings and passes are inherited from CityGrid, so the
// names other parts of the ride read (`_CityGrid`, `citySize`, `cityWidth`,
// `randomSeed`, `storySpawnLocations` ...) are fields of the city maker itself.
class CityMaker : public engine::Behaviour<CityMaker>, public CityGrid {
 public:
  bool staticBatchMeshes = true;  // hand the tile container to the engine's static batching after generation
  bool useLodCulling = true;      // tiles add a level-of-detail group
  // Side of one batch chunk on the ground, world units: big enough that a
  // street view draws a few dozen chunks, small enough that the frustum
  // still leaves most of the city out.
  float staticBatchChunkSize = 200.0f;
  // A piece shown by at least this many tiles draws instanced instead of
  // being copied into the chunks (a one-off merges).
  static constexpr int kInstanceMinUses = 8;
  bool randomSeedOnStart = true;
  engine::Ref<engine::GameObject> cubePrefab;  // the tile template
  engine::Ref<engine::GameObject> _worldCells;  // the tile container of the current generation
  bool randomize = false;                       // request: new seed and regenerate
  // One entry per cell index: the cell's tile, or empty for codes -1, 0, 9.
  std::vector<engine::Ref<WorldTile>> spawnedObjects;
  bool centerGrid = true;
  int spacing = 1;  // tile pitch, local units
  bool updateGrid = false;  // request: regenerate with the same seed
  glm::vec3 spawnPoint{0.0f};  // world position of the start tile
  engine::Ref<engine::GameObject> player;  // the rider (carries the PlayerController; reached through RideLink)
  glm::vec3 destinationPos{0.0f};
  engine::Ref<engine::GameObject> destinationCollider;
  engine::Ref<engine::GameObject> questCollider;
  engine::Ref<engine::Component> destinationOutfit;  // the character's outfit (dressed through RideLink)
  bool createMapTexture = true;
  engine::Ref<engine::GameObject> mapPlane;
  engine::Ref<engine::GameObject> minimapPlane;
  std::shared_ptr<MapTexture> mapTex;
  // The map as the planes show it (made from mapTex at each generation).
  std::shared_ptr<engine::Texture2D> mapTexture;
  engine::Ref<engine::GameObject> minimapRenderer;
  bool mapReady = false;  // true once a generation has completed
  float zScale = 1.0f;    // uniform scale of the tile container
  engine::Ref<RoadPopulator> roadMaker;
  engine::Ref<OutsideWorldCells> _outsideCells;
  engine::Ref<engine::GameObject> loadingGrpahic;

  void start() override;
  void update() override;

  // A fresh seed from the engine's random source, then a generation.
  void NewSeed();
  // One complete generation; false (logged) when no usable city came of it.
  // Then a city made before stays as it was (grid, seed, size, tiles, map,
  // mapReady); without one there are no tiles and mapReady stays false.
  bool MakeGrid();
  // Map texture from the grid, shown on both map planes.
  void MakeTexture();
  // Gives `_obj` a level-of-detail group of one level holding its renderer:
  // below `lodSize` of the screen height (fading over the same width) the
  // object is not drawn. whichCell is not used.
  void AddLod(int whichCell, engine::GameObject& _obj, float lodSize);

 protected:
  OutOfTownRoadLines* ExternalOutOfTownLines() const override;

 private:
  engine::GameObject* NewContainer();
  void SpawnTiles(engine::GameObject& container);
  void PlaceRider();
};

}  // namespace city
