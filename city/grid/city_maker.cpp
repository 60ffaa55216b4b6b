#include "city/grid/city_maker.h"

#include <string>

#include "city/outer/outside_world_cells.h"
#include "city/tiles/city_ground.h"
#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "city/traffic/road_populator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render3d_lod_group.h"
#include "engine/render3d_renderer.h"
#include "engine/render3d_static_batching.h"
#include "engine/texture2d.h"
#include "city/grid/ride_link.h"
#include "engine/service_table.h"

namespace city {

namespace {

void SetActiveIfPresent(const engine::Ref<engine::GameObject>& ref, bool active) {
  if (engine::GameObject* g = ref.get()) g->set_active(active);
}

// A template that is one object whose only component is its tile can be
// copied by making the object and copy-constructing the tile: the same result
// as a full clone, without the clone's bookkeeping, which matters at tens of
// thousands of tiles per generation.
const WorldTile* SoleTileOf(const engine::GameObject& prefab) {
  if (prefab.transform().child_count() != 0 || prefab.components().size() != 1) return nullptr;
  return dynamic_cast<const WorldTile*>(prefab.components().front().get());
}

}  // namespace

OutOfTownRoadLines* CityMaker::ExternalOutOfTownLines() const { return _outsideCells.get(); }

void CityMaker::start() {
  SetActiveIfPresent(loadingGrpahic, false);
  mapReady = false;
  citySize = UsableCitySize();
  if (randomSeedOnStart) NewSeed();
}

void CityMaker::update() {
  if (randomize) {
    randomize = false;
    randomSeed = DrawSeed(engine::random());
    // Twice: the second run sees the first one's out-of-town lines in the
    // border exception of the road types, as every later generation does.
    MakeGrid();
    MakeGrid();
  }
  if (updateGrid) MakeGrid();
}

void CityMaker::NewSeed() {
  randomSeed = DrawSeed(engine::random());
  MakeGrid();
}

bool CityMaker::MakeGrid() {
  SetActiveIfPresent(loadingGrpahic, true);
  updateGrid = false;

  // A finished city stays whole until its replacement is: the grid is only
  // set aside while the new one is generated, and its tiles stay up. The ride
  // and the traffic read the grid whenever mapReady is set, so a failed
  // generation must never leave its half-built grid under a ready map.
  const bool hadCity = mapReady;
  CityState previous;
  if (hadCity) previous = TakeCityState();
  if (!GenerateGrid()) {
    if (hadCity) {
      const int failedSeed = randomSeed;
      RestoreCityState(std::move(previous));
      engine::log_warning(engine::cat("City from seed ", failedSeed, " was not made; the city of seed ", randomSeed,
                                      " stays"));
    } else {
      // Nothing to keep: no tiles, no placement, and the traffic keeps
      // waiting for a map.
      if (engine::GameObject* old = _worldCells.get()) engine::destroy(old);
      _worldCells = NewContainer();
      citySize = UsableCitySize();
      spawnedObjects.assign(static_cast<size_t>(citySize), engine::Ref<WorldTile>());
    }
    SetActiveIfPresent(loadingGrpahic, false);
    return false;
  }

  if (engine::GameObject* old = _worldCells.get()) engine::destroy(old);
  engine::GameObject* container = NewContainer();
  _worldCells = container;

  SpawnTiles(*container);
  LayCityGround(*container, cityWidth, cityHeight, static_cast<float>(spacing));

  if (centerGrid) {
    glm::vec3 p = container->transform().local_position();
    p.x -= zScale * (static_cast<float>(cityWidth - 1) * 0.5f * static_cast<float>(spacing));
    p.z -= zScale * (static_cast<float>(cityHeight - 1) * 0.5f * static_cast<float>(spacing));
    container->transform().set_local_position(p);
  }
  container->transform().set_local_scale(glm::vec3(zScale));

  if (createMapTexture) {
    SetActiveIfPresent(minimapRenderer, true);
    SetActiveIfPresent(mapPlane, true);
    SetActiveIfPresent(minimapPlane, true);
    MakeTexture();
  } else {
    SetActiveIfPresent(minimapRenderer, false);
    SetActiveIfPresent(mapPlane, false);
    SetActiveIfPresent(minimapPlane, false);
  }

  PlaceRider();

  SetActiveIfPresent(loadingGrpahic, false);
  // The tiles never move again: the container is culled by chunks, and the
  // few dozen pieces every tile repeats draw instanced, one call per piece
  // (and its glow) in view, with nothing copied.
  if (staticBatchMeshes) {
    engine::StaticBatchingOptions options;
    options.chunk_size = staticBatchChunkSize;
    options.instance_min_uses = kInstanceMinUses;
    engine::StaticBatching::combine(*container, options);
  }
  mapReady = true;
  if (RoadPopulator* roads = roadMaker.get()) {
    roads->ResetSpawnedCars();
    roads->RefreshRoadSystem();
  }
  return true;
}

engine::GameObject* CityMaker::NewContainer() {
  engine::GameObject* container = engine::create_object("_World Cells", &game_object());
  container->transform().set_local_position(glm::vec3(0.0f));
  container->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
  return container;
}

void CityMaker::SpawnTiles(engine::GameObject& container) {
  engine::GameObject* prefab = cubePrefab.get();
  if (prefab) prefab->set_active(true);
  const WorldTile* soleTile = prefab ? SoleTileOf(*prefab) : nullptr;
  if (!prefab) engine::log_warning("CityMaker has no tile template (cubePrefab): tiles are bare objects");

  spawnedObjects.clear();
  spawnedObjects.resize(static_cast<size_t>(citySize));
  const float pitch = static_cast<float>(spacing);
  std::string name = "Node_";
  for (int i = 0; i < citySize; ++i) {
    const int32_t code = _CityGrid[i];
    if (IsTilelessCode(code)) continue;
    const int x = CellX(i), y = CellY(i);
    name.resize(5);
    name += std::to_string(i);

    engine::GameObject* node;
    WorldTile* tile;
    if (!prefab || soleTile) {
      node = engine::create_object(name, &container);
      // The tile, then what UpdateTile and AddLod add: filter, renderer,
      // collider, LOD group.
      node->reserve_components(5);
      tile = soleTile ? node->add_component<WorldTile>(*soleTile) : node->add_component<WorldTile>();
      if (prefab) {
        node->tag = prefab->tag;
        node->layer = prefab->layer;
      }
    } else {
      node = engine::instantiate(*prefab, &container);
      node->name = name;
      tile = node->get_component<WorldTile>();
      if (!tile) tile = node->add_component<WorldTile>();
    }
    node->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
    glm::vec3 local(static_cast<float>(x) * pitch, 0.0f, static_cast<float>(y) * pitch);
    // A square covers its cell and the three toward +x and +z: its tile
    // stands at the centre of that block, half a pitch over on both axes.
    if (code == CellCode::Square) local += glm::vec3(pitch * 0.5f, 0.0f, pitch * 0.5f);
    node->transform().set_local_position(local);
    if (!tile->_cityMaker) tile->_cityMaker = this;
    tile->SpawnedIn(i, x, y);
    spawnedObjects[i] = tile;
  }
  if (prefab) prefab->set_active(false);
}

void CityMaker::MakeTexture() {
  auto tex = std::make_shared<MapTexture>();
  tex->width = cityWidth;
  tex->height = cityHeight;
  tex->pixels = MakeMapPixels();
  tex->pointFilter = true;
  tex->mipmaps = false;
  mapTex = std::move(tex);

  // The same pixels as a texture the planes draw, one texel per cell.
  mapTexture = engine::Texture2D::create(cityWidth, cityHeight);
  std::vector<glm::vec4> colours(static_cast<size_t>(cityWidth) * static_cast<size_t>(cityHeight));
  const std::vector<uint8_t>& px = mapTex->pixels;
  for (size_t i = 0; i < colours.size() && i * 4 + 3 < px.size(); ++i) {
    colours[i] = glm::vec4(px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]) / 255.0f;
  }
  mapTexture->set_pixels(colours);
  for (const engine::Ref<engine::GameObject>& plane : {mapPlane, minimapPlane}) {
    engine::GameObject* g = plane.get();
    engine::MeshRenderer* r = g ? g->get_component<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    if (!r->material()) r->set_material(std::make_shared<engine::Material>(std::string(engine::kShaderUnlit)));
    r->material()->set_texture("_MainTex", engine::TextureBinding{"", mapTexture, nullptr});
  }
}

void CityMaker::AddLod(int /*whichCell*/, engine::GameObject& _obj, float lodSize) {
  engine::MeshRenderer* renderer = _obj.get_component<engine::MeshRenderer>();
  engine::LODGroup* group = _obj.get_component<engine::LODGroup>();
  if (!group) group = _obj.add_component<engine::LODGroup>();
  group->set_lod(lodSize, lodSize, renderer);
  group->RecalculateBounds();
}

std::shared_ptr<RideLink> ride_link() { return engine::service_table().get<RideLink>(); }

void CityMaker::PlaceRider() {
  std::shared_ptr<RideLink> link = ride_link();
  engine::GameObject* rider = player.get();
  if (rider && (!link || !link->IsRider(*rider))) rider = nullptr;
  const auto tilePosition = [&](int cell) -> glm::vec3 {
    if (cell >= 0 && cell < static_cast<int>(spawnedObjects.size())) {
      if (WorldTile* t = spawnedObjects[cell].get()) return t->transform().position();
    }
    return glm::vec3(0.0f);
  };

  if (rider && (link->CurrentLevel(*rider) == 0 || link->CurrentLevel(*rider) == 1)) {
    destinationPos = tilePosition(destinationIndex);
    if (engine::GameObject* d = destinationCollider.get()) d->transform().set_position(destinationPos + glm::vec3(1, 0, 1));
    if (engine::Component* outfit = destinationOutfit.get(); outfit && link) link->DressAtRandom(*outfit);
    spawnPoint = tilePosition(startingSpawnIndex);
    if (engine::GameObject* q = questCollider.get()) {
      q->transform().set_position(tilePosition(questIndex) + glm::vec3(-1, 0, -1));
    }
  }

  engine::GameObject* riderObject = player.get();
  if (!riderObject) return;
  riderObject->transform().set_position(spawnPoint + glm::vec3(0, 1, 0));
  float startYaw = 0.0f;
  if (startingSpawnIndex >= 0 && startingSpawnIndex < static_cast<int>(spawnedObjects.size())) {
    if (WorldTile* t = spawnedObjects[startingSpawnIndex].get()) startYaw = t->transform().local_euler_angles().y;
  }
  riderObject->transform().set_local_euler_angles(glm::vec3(0.0f, startYaw, 0.0f));
  if (!rider) return;
  if (engine::GameObject* tilt = link->VehicleTilt(*rider)) tilt->transform().set_local_rotation(glm::quat(1, 0, 0, 0));
  if (engine::GameObject* rig = link->CameraRig(*rider)) {
    engine::Transform& t = rig->transform();
    if (engine::GameObject* d = destinationCollider.get()) t.look_at(d->transform().position());
    const glm::vec3 e = t.euler_angles();
    t.set_euler_angles(glm::vec3(0.0f, e.y, 0.0f));
  }
  link->StartRun(*rider, glm::distance(spawnPoint, destinationPos));
}

}  // namespace city
