/*
 * Keeps a square window of road pieces around the rider and the agents that drive, cycle and walk
 * on them. Each update works out the rider's cell, rebuilds the window through GenerateRoads when
 * that cell changes or updateGrid is set, then lets Cull remove agents that strayed too far.
 * CreateRoad takes a piece from its pool or prefab, fits it to the cell and may call SpawnAgent
 * for it. Cells and pieces are held in parallel lists, so both must change together. A full
 * refresh empties everything and generates anew a few fixed steps later.
 */
#include "city/traffic/road_populator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "city/grid/city_maker.h"
#include "city/sky/time_of_day.h"
#include "city/tiles/world_tile.h"
#include "city/traffic/auto_vehicle.h"
#include "city/traffic/country_cells.h"
#include "city/traffic/goal_data.h"
#include "city/traffic/object_pool.h"
#include "city/traffic/parked_car.h"
#include "city/traffic/traffic_node.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics3d/physics3d.h"
#include "engine/core/trace.h"

namespace city {

namespace {

// SpawnAgent uses the kind to choose spawn points, pool, prefab and list, so a new kind needs a
// branch in each of these.
enum Kind { kCar = 0, kBike = 1, kHuman = 2 };

bool Contains(const std::vector<glm::ivec2>& list, glm::ivec2 c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

bool Chance(int in, int of) { return engine::random().range(0, of) < in; }

// std::to_string writes six decimals: 12.5 comes as 12.500000 and ends as 12.5, while 3 comes as
// 3.000000, loses its zeros and then the bare point.
std::string TimeText() {
  std::string s = std::to_string(engine::time().time());
  // Trailing zeros say nothing.
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// Returns the living container or makes a new one, so callers need not know whether a reset has
// removed it. Position 0 and scale 1 make its children's local positions count from the
// populator's object.
engine::GameObject* RoadPopulator::EnsureContainer(engine::Ref<engine::GameObject>& slot, const char* name) {
  if (engine::GameObject* g = slot.get()) return g;
  engine::GameObject* g = engine::create_object(name, &game_object());
  g->transform().set_local_position(glm::vec3(0.0f));
  g->transform().set_local_scale(glm::vec3(1.0f));
  slot = g;
  return g;
}

// Whole metres are taken first, then divided by the pitch and shifted by half the city. With a
// pitch of 20, a width of 50 and xOfst 0, x = 47.9 gives 47 / 20 + 25 = 27.35 and so column 27.
// The result is not clamped to the grid; without a city it is (0, 0).
glm::ivec2 RoadPopulator::CellOf(const glm::vec3& world) const {
  const CityMaker* city = _cityMaker.get();
  if (!city) return glm::ivec2(0);
  const float pitch = city->zScale * static_cast<float>(std::max(city->spacing, 1));
  const glm::vec3 p = world - city->transform().position();
  const int x = static_cast<int>(static_cast<float>(static_cast<int>(p.x)) / pitch +
                                 static_cast<float>(city->cityWidth / 2) - static_cast<float>(xOfst));
  const int y = static_cast<int>(static_cast<float>(static_cast<int>(p.z)) / pitch +
                                 static_cast<float>(city->cityHeight / 2) - static_cast<float>(yOfst));
  return {x, y};
}

// The grid is centred on the city's position: with a width of 50 and a pitch of 20, column 0 lies
// at -24.5 x 20 = -490 and column 27 at 50. Cells outside the grid work as well and continue the
// same spacing.
glm::vec3 RoadPopulator::CellCentre(int x, int y) const {
  const CityMaker* city = _cityMaker.get();
  if (!city) return glm::vec3(0.0f);
  const float pitch = city->zScale * static_cast<float>(std::max(city->spacing, 1));
  const float lx = static_cast<float>(city->cityWidth - 1) * 0.5f;
  const float ly = static_cast<float>(city->cityHeight - 1) * 0.5f;
  return city->transform().position() +
         glm::vec3(pitch * (static_cast<float>(x) - lx), 0.0f, pitch * (static_cast<float>(y) - ly));
}

// Returns -2 when there is no city, the place is off the grid or the grid holds no entry for it.
int RoadPopulator::CodeAt(const glm::vec3& world) const {
  const CityMaker* city = _cityMaker.get();
  if (!city) return -2;
  const float pitch = city->zScale * static_cast<float>(std::max(city->spacing, 1));
  const glm::vec3 p = world - city->transform().position();
  // floor instead of a plain cast keeps places just off the low edge out of column 0: -0.25
  // becomes -1 and is rejected below.
  const int x = static_cast<int>(std::floor(p.x / pitch + static_cast<float>(city->cityWidth) * 0.5f));
  const int y = static_cast<int>(std::floor(p.z / pitch + static_cast<float>(city->cityHeight) * 0.5f));
  if (x < 0 || y < 0 || x >= city->cityWidth || y >= city->cityHeight) return -2;
  const size_t i = static_cast<size_t>(x + y * city->cityWidth);
  return i < city->_CityGrid.size() ? city->_CityGrid[i] : -2;
}

// Entries whose object is already gone still count until Cull drops them.
int RoadPopulator::LiveAgents() const {
  return static_cast<int>(spawnedCars.size() + spawnedBikes.size() + spawnedHumans.size());
}

// The cell has to be known before GenerateRoads and Cull, which both measure from xCell and yCell.
// Without a city or rider nothing is generated or removed, but a requested refresh is still
// started.
void RoadPopulator::update() {
  if (forceRefresh) {
    // Cleared before the routine starts, so one request starts one refresh and not another in each
    // frame of its wait.
    forceRefresh = false;
    start_routine(DelayedRefresh());
  }
  CityMaker* city = _cityMaker.get();
  engine::GameObject* rider = player.get();
  if (!city || !rider) return;
  const glm::ivec2 c = CellOf(rider->transform().position());
  xCell = c.x;
  yCell = c.y;
  // CreateRoad compares this with the index of a new piece to keep agents from appearing in the
  // rider's own cell.
  currentCell = xCell + yCell * city->cityWidth;
  coords = c;
  if (coords != lastCoords || updateGrid) {
    lastCoords = coords;
    updateGrid = false;
    GenerateRoads();
  }
  Cull(spawnedCars, carPool.get(), true);
  Cull(spawnedBikes, bikePool.get(), false);
  Cull(spawnedHumans, humanPool.get(), false);
  TraceTraffic();
}

void RoadPopulator::TraceTraffic() {
  if (!engine::Trace::Active()) return;
  const double now = engine::time().time();
  if (now < nextTrace_) return;
  // At most one event per whole second of engine time: after one at 12.3 the next is due at 13.
  nextTrace_ = std::floor(now) + 1.0;
  int ragdolls = 0;
  nlohmann::json agents = nlohmann::json::array();
  auto add = [&](const std::vector<engine::Ref<engine::GameObject>>& list, const char* kind) {
    for (const auto& r : list) {
      const engine::GameObject* g = r.get();
      if (!g) continue;
      const AutoVehicle* v = g->get_component<AutoVehicle>();
      if (v && v->ragdollMode) ++ragdolls;
      const glm::vec3 p = g->transform().position();
      // The entry is positional: id, kind, x, z, height, yaw, grid code, halted, distance to the
      // target and the target's name. A new value anywhere but at the end would shift the ones
      // after it.
      agents.push_back({v ? v->agentId : 0, kind, p.x, p.z, p.y, g->transform().euler_angles().y, CodeAt(p),
                        v && v->halt ? 1 : 0, v ? v->targetDist : 0.0f, v && v->currentTarget.get() ? v->currentTarget->name : ""});
    }
  };
  add(spawnedCars, "car");
  add(spawnedBikes, "bicycle");
  add(spawnedHumans, "human");
  engine::GameObject* rider = player.get();
  const glm::vec3 rp = rider ? rider->transform().position() : glm::vec3(0.0f);
  engine::Trace::Event("traffic", {{"cars", spawnedCars.size()},
                                   {"bicycles", spawnedBikes.size()},
                                   {"pedestrians", spawnedHumans.size()},
                                   {"maxCars", maxVehicles},
                                   {"maxBicycles", maxBicycles},
                                   {"maxPedestrians", maxHumans},
                                   {"spawned", spawnedTotal},
                                   {"released", releasedTotal},
                                   {"ragdolls", ragdolls},
                                   {"ragdollsReleased", ragdollsTotal},
                                   {"pieces", activeCellObjects.size() + outerCellObjects.size()},
                                   {"rider", {rp.x, rp.z}},
                                   {"agents", std::move(agents)}});
}

// An agent goes when its cell lies outside the window on either axis or it is farther from the
// rider than carDespawnDistance. With heightTest it also goes at a height of 1.5 or more;
// SpawnAgent sets agents 1 m above their spawn point, so that lift has to stay below this limit.
void RoadPopulator::Cull(std::vector<engine::Ref<engine::GameObject>>& list, ObjectPool* pool, bool heightTest) {
  engine::GameObject* rider = player.get();
  const glm::vec3 riderPos = rider ? rider->transform().position() : glm::vec3(0.0f);
  // Runs from the back because Release erases entry i; going forwards, the entry after it would be
  // skipped.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    engine::GameObject* g = list[static_cast<size_t>(i)].get();
    if (!g) {
      Release(list, pool, i);
      continue;
    }
    const glm::vec3 p = g->transform().position();
    const AutoVehicle* v = g->get_component<AutoVehicle>();
    bool go = false;
    if (heightTest && p.y >= 1.5f)
      go = true;
    else if (v && (std::abs(xCell - v->xCell) > roadDrawRadius || std::abs(yCell - v->yCell) > roadDrawRadius))
      go = true;
    else if (glm::distance(p, riderPos) > carDespawnDistance)
      go = true;
    if (go) Release(list, pool, i);
  }
}

void RoadPopulator::RefreshRoadSystem() { start_routine(DelayedRefresh()); }

// Between the reset and the last step the window is empty. Should update fill it in that time, the
// closing GenerateRoads finds those cells listed and adds no second piece.
engine::Routine RoadPopulator::DelayedRefresh() {
  for (int i = 0; i < 3; ++i) co_await engine::wait_fixed_step();
  ResetSpawnedCars();
  for (int i = 0; i < 2; ++i) co_await engine::wait_fixed_step();
  GenerateRoads();
}

// Removes one agent from the world and from its list. An index out of range is ignored, and an
// entry whose object is gone is erased without being counted. Later entries move down by one, so
// callers releasing several go from the back.
void RoadPopulator::Release(std::vector<engine::Ref<engine::GameObject>>& list, ObjectPool* pool, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return;
  engine::GameObject* g = list[static_cast<size_t>(i)].get();
  if (g) {
    const AutoVehicle* v = g->get_component<AutoVehicle>();
    // Read before the object is given up: a ragdoll leaves its pool through DeleteObject, while
    // the others go back with DeSpawn to be used again.
    const bool ragdoll = v && v->ragdollMode;
    if (ragdoll) ++ragdollsTotal;
    if (useObjectPools && pool) {
      if (ragdoll)
        pool->DeleteObject(g);
      else
        pool->DeSpawn(g);
    } else {
      engine::destroy(g);
    }
    ++releasedTotal;
  }
  list.erase(list.begin() + i);
}

void RoadPopulator::DespawnCar(int i) { Release(spawnedCars, carPool.get(), i); }
void RoadPopulator::DespawnBike(int i) { Release(spawnedBikes, bikePool.get(), i); }
void RoadPopulator::DespawnHuman(int i) { Release(spawnedHumans, humanPool.get(), i); }

// Leaves the cell lists alone; the caller has to remove the entry for the piece itself.
void RoadPopulator::ReturnPiece(TrafficNode& node) {
  engine::GameObject& g = node.game_object();
  if (useObjectPools && node.myPool.get())
    node.myPool->DeSpawn(&g);
  else
    engine::destroy(&g);
}

// With pools every agent and piece is handed back one by one. Without them destroying the two
// containers takes everything below along. Either way the lists end up empty, so the next
// GenerateRoads treats every wanted cell as new.
void RoadPopulator::ResetSpawnedCars() {
  ++resetCount;
  if (useObjectPools) {
    while (!spawnedCars.empty()) DespawnCar(static_cast<int>(spawnedCars.size()) - 1);
    while (!spawnedBikes.empty()) DespawnBike(static_cast<int>(spawnedBikes.size()) - 1);
    while (!spawnedHumans.empty()) DespawnHuman(static_cast<int>(spawnedHumans.size()) - 1);
    for (auto& n : activeCellObjects)
      if (TrafficNode* node = n.get()) ReturnPiece(*node);
    for (auto& n : outerCellObjects)
      if (TrafficNode* node = n.get()) ReturnPiece(*node);
  } else {
    if (engine::GameObject* g = _drawnRoads.get()) engine::destroy(g);
    if (engine::GameObject* g = _spawnedCars.get()) engine::destroy(g);
    // The slots are emptied by hand so that EnsureContainer makes new containers at once and does
    // not hand out the ones just given to destroy.
    _drawnRoads = nullptr;
    _spawnedCars = nullptr;
  }
  EnsureContainer(_drawnRoads, "_DrawnRoads");
  EnsureContainer(_spawnedCars, "_SpawnedCars");
  spawnedCars.clear();
  spawnedBikes.clear();
  spawnedHumans.clear();
  activeCells.clear();
  activeCellObjects.clear();
  outerCells.clear();
  outerCellObjects.clear();
  newCells.clear();
  outerNewCells.clear();
}

// Does nothing until the city's map is ready. It first lists the cells the window wants, then
// creates the pieces that are missing, and last returns those no longer wanted. New pieces are
// taken before old ones go back, so both sets exist together for a moment; one step along an axis
// in a window of 11 x 11 can ask for up to 11 extra.
void RoadPopulator::GenerateRoads() {
  CityMaker* city = _cityMaker.get();
  if (!city || !city->mapReady) return;
  ++generateCount;
  EnsureContainer(_drawnRoads, "_DrawnRoads");
  newCells.clear();
  outerNewCells.clear();
  const int r = roadDrawRadius;
  const int n = 2 * r + 1;
  const int w = city->cityWidth;
  const int h = city->cityHeight;
  // Walks the window row by row from its low corner. With r = 2 and n = 5, g = 7 is column 2 of
  // row 1, the cell (xCell, yCell - 1).
  auto cellAt = [&](int g) { return glm::ivec2(xCell - r + g % n, yCell - r + g / n); };
  auto inside = [&](glm::ivec2 c) { return c.x >= 0 && c.x < w && c.y >= 0 && c.y < h; };
  // Only for cells inside the city, as the grid is read without a check. Code 8 becomes a parking
  // lot in CreateRoad; the other three get their piece from GetRoadType.
  auto wanted = [&](glm::ivec2 c) {
    const int code = city->_CityGrid[static_cast<size_t>(c.x + c.y * w)];
    return code == 2 || code == 3 || code == 4 || code == 8;
  };
  const CountryCells* country = countryCells.get();
  // First pass: the cells the window wants.
  for (int g = 0; g < n * n; ++g) {
    const glm::ivec2 c = cellAt(g);
    if (inside(c)) {
      if (wanted(c)) newCells.push_back(c);
    } else if (country && IsCountryRoadMesh(country->OuterMesh(c.x, c.y))) {
      outerNewCells.push_back(c);
    }
  }
  // Second pass: pieces for the cells that have none yet, in window order.
  for (int g = 0; g < n * n; ++g) {
    const glm::ivec2 c = cellAt(g);
    if (inside(c)) {
      // Cells that already have a piece are skipped, so running again for the same window neither
      // doubles pieces nor brings new agents to them.
      if (wanted(c) && !Contains(activeCells, c)) CreateRoad(c, false, g, 0, 0.0f);
    } else if (country && !Contains(outerCells, c) && country->IsDrawn(c.x, c.y)) {
      // x holds the piece type, with 0 for none, and y its yaw. A cell not drawn yet is passed
      // over and gets another chance when the window is next generated.
      const glm::vec2 data = country->CellData(c.x, c.y);
      if (static_cast<int>(data.x) != 0) {
        engine::Engine::current().log().info("create road (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        CreateRoad(c, true, g, static_cast<int>(data.x), data.y);
      }
    }
  }
  // Pieces whose cell left the window go back.
  for (int i = static_cast<int>(activeCellObjects.size()) - 1; i >= 0; --i) {
    TrafficNode* node = activeCellObjects[static_cast<size_t>(i)].get();
    const glm::ivec2 c = activeCells[static_cast<size_t>(i)];
    if (node && Contains(newCells, c)) continue;
    activeCells.erase(activeCells.begin() + i);
    activeCellObjects.erase(activeCellObjects.begin() + i);
    if (node) ReturnPiece(*node);
  }
  for (int i = static_cast<int>(outerCellObjects.size()) - 1; i >= 0; --i) {
    TrafficNode* node = outerCellObjects[static_cast<size_t>(i)].get();
    const glm::ivec2 c = outerCells[static_cast<size_t>(i)];
    if (node && Contains(outerNewCells, c)) continue;
    outerCells.erase(outerCells.begin() + i);
    outerCellObjects.erase(outerCellObjects.begin() + i);
    if (node) ReturnPiece(*node);
  }
}

// For a city cell the type and yaw come from the grid and its tile, and the last two arguments are
// ignored; for an outer cell they are used as given. gridIndex is only passed on to the agents.
void RoadPopulator::CreateRoad(glm::ivec2 _cellCoord, bool isOuterCell, int gridIndex, int outerRoadType,
                               float outerRoadRot) {
  CityMaker* city = _cityMaker.get();
  if (!city) return;
  const int x = _cellCoord.x;
  const int y = _cellCoord.y;
  int index = -1;
  int type = 0;
  float yaw = 0.0f;
  const WorldTile* tile = nullptr;
  if (!isOuterCell) {
    index = x + y * city->cityWidth;
    if (index < 0 || index >= static_cast<int>(city->_CityGrid.size())) return;
    if (index < static_cast<int>(city->spawnedObjects.size())) tile = city->spawnedObjects[static_cast<size_t>(index)].get();
    if (city->_CityGrid[static_cast<size_t>(index)] == 8) {
      // The lot at the city's starting index becomes type 8, every other lot type 7. The tile's
      // yaw is cut to whole degrees before the half turn: 90.4 gives 270.
      type = index == city->startingSpawnIndex ? 8 : 7;
      yaw = static_cast<float>(static_cast<int>(tile ? tile->transform().euler_angles().y : 0.0f)) + 180.0f;
    } else {
      const glm::vec2 rt = city->GetRoadType(index);
      type = static_cast<int>(rt.x);
      yaw = rt.y;
      // A straight road whose tile shows mesh 21 or 23 takes the street piece with parking bays.
      // Without a tile it stays a plain straight.
      if (type == 2 && tile && (tile->currentMesh == 21 || tile->currentMesh == 23)) type = 6;
    }
  } else {
    type = outerRoadType;
    yaw = outerRoadRot;
  }
  // Guards the array lookups below, and is also where a cell whose road type came out as 0 ends.
  if (type <= 0 || type > 8) return;
  engine::Engine::current().log().info("TRYIN TO INSTANTIATE");
  engine::GameObject* drawn = EnsureContainer(_drawnRoads, "_DrawnRoads");
  engine::GameObject* piece = nullptr;
  if (useObjectPools) {
    ObjectPool* pool = type < static_cast<int>(roadPiecePools.size()) ? roadPiecePools[static_cast<size_t>(type)].get() : nullptr;
    piece = pool ? pool->Spawn() : nullptr;
  } else if (type < static_cast<int>(prefabs.size()) && prefabs[static_cast<size_t>(type)].get()) {
    piece = engine::instantiate(*prefabs[static_cast<size_t>(type)], drawn);
    // The templates are kept inactive, so a clone made directly from one has to be switched on.
    piece->set_active(true);
  }
  if (!piece) {
    engine::Engine::current().log().warning("RoadPopulator: no piece of type " + std::to_string(type) +
                                            "; the cell stays without traffic");
    return;
  }
  // The old transform is not kept: position, rotation and scale are all set anew below, which
  // wipes what a pooled piece had in its last cell.
  piece->transform().set_parent(drawn, false);
  const float pitch = city->zScale * static_cast<float>(std::max(city->spacing, 1));
  const float lx = static_cast<float>(city->cityWidth - 1) * 0.5f;
  const float ly = static_cast<float>(city->cityHeight - 1) * 0.5f;
  // Counted from the _DrawnRoads container, whereas CellCentre starts from the city's position.
  // The two agree only while the populator's object sits at the city's position without turn or
  // scale.
  const glm::vec3 local(pitch * (static_cast<float>(x) - lx), isOuterCell ? 0.0f : 0.05f,
                        pitch * (static_cast<float>(y) - ly));
  piece->transform().set_local_position(local);
  piece->transform().set_local_euler_angles(glm::vec3(0.0f, yaw, 0.0f));
  // The pitch is zScale times spacing, so neighbouring pieces meet at their edges only if the
  // templates were built with a cell size equal to the spacing.
  piece->transform().set_local_scale(glm::vec3(city->zScale));
  piece->name = isOuterCell ? "OuterCell_" + std::to_string(x) + "-" + std::to_string(y) + "_Road"
                            : "Cell_" + std::to_string(index) + "_Road";
  TrafficNode* node = piece->get_component<TrafficNode>();
  if (!node) {
    engine::Engine::current().log().warning("RoadPopulator: piece " + piece->name + " has no TrafficNode");
    return;
  }
  // Written on every use, because a pooled piece still carries the cell, type and light state
  // check of its last one.
  node->isOuterCell = isOuterCell;
  node->myCellIndex = glm::vec2(static_cast<float>(x), static_cast<float>(y));
  node->isTransition = !isOuterCell && tile && tile->isTransitionRoad;
  node->myTileType = type;
  node->_tod = _timeOfDay;
  node->lastCheckLights = -99.0f;
  if (isOuterCell) {
    outerCells.push_back(_cellCoord);
    outerCellObjects.emplace_back(node);
  } else {
    activeCells.push_back(_cellCoord);
    activeCellObjects.emplace_back(node);
  }
  // Parking.
  for (auto& car : node->parkingVehicles)
    if (ParkedCar* p = car.get() ? car->get_component<ParkedCar>() : nullptr) {
      p->rider = player;
      p->_sfx = _sfx;
    }
  if (!isOuterCell) {
    engine::GameObject* group = node->parkingGroup.get();
    if (type == 7 || type == 8) {
      if (group) group->set_active(true);
      // Each bay is drawn again whenever the lot is created, so about half are filled and a lot
      // can look different when the rider returns.
      for (auto& car : node->parkingVehicles)
        if (car.get()) car->set_active(Chance(1, 2));
    } else if (type == 6 && tile) {
      if (tile->currentMesh == 23) {
        // The whole group has to be hidden or shown explicitly: both meshes share one pool, and
        // the piece may last have stood in for the other.
        if (group) group->set_active(false);
      } else if (tile->currentMesh == 21) {
        if (group) group->set_active(true);
        for (auto& car : node->parkingVehicles) {
          if (!car.get()) continue;
          car->set_active(Chance(1, 2));
          if (Chance(2, 16))
            if (ParkedCar* p = car->get_component<ParkedCar>()) p->willOpenDoor = true;

        }
      }
    }
  }
  // Agents.
  if (type == 7 || type == 8) return;
  // An outer cell has index -1 here, since only city cells get a real one.
  if (index == currentCell) return;
  // A piece gets at most one agent of each kind, and only at the moment it is created. Cars come
  // to 9 of 12 city pieces but 5 of 12 outer ones, cyclists to 8 and 4 of 10; pedestrians appear
  // in the city only. Each limit is checked against the list's current size before the draw.
  if (maxVehicles > 0 && static_cast<int>(spawnedCars.size()) < maxVehicles && Chance(isOuterCell ? 5 : 9, 12))
    SpawnAgent(kCar, *node, gridIndex);
  if (maxBicycles > 0 && static_cast<int>(spawnedBikes.size()) < maxBicycles && Chance(isOuterCell ? 4 : 8, 10))
    SpawnAgent(kBike, *node, gridIndex);
  if (!isOuterCell && maxHumans > 0 && static_cast<int>(spawnedHumans.size()) < maxHumans && Chance(7, 10))
    SpawnAgent(kHuman, *node, gridIndex);
}

// Returns true when the place is taken, not when it is free. The mask must name the layer the
// agent templates were given, or no agent would be found.
bool RoadPopulator::CheckLocationForVehicles(const glm::vec3& loc) {
  engine::Physics3D& physics = engine::Engine::current().physics3d();
  const unsigned mask = 1u << static_cast<unsigned>(agentLayer);
  auto isAgent = [](engine::Collider3D* c) {
    if (!c) return false;
    engine::GameObject& g = c->game_object();
    // The parent search is needed because a car's wheel balls are colliders on child objects,
    // while the AutoVehicle sits on the root.
    return g.get_component<AutoVehicle>() || g.get_component_in_parent<AutoVehicle>();
  };
  physics.overlap_sphere(loc, 8.0f, nearby_, mask, false);
  for (engine::Collider3D* c : nearby_)
    if (isAgent(c)) return true;
  // Sweeps the same sphere 16 m along the world's +z, whichever way the lane runs, to find agents
  // beyond the first 8 m.
  const engine::RaycastHit hit = physics.sphere_cast(loc, 8.0f, glm::vec3(0, 0, 1), 16.0f, mask, false);
  return hit && isAgent(hit.collider);
}

// Places one agent at one of the piece's spawn points and resets what a reused object may still
// carry. If the point is missing or taken, nothing is spawned and no other point is tried.
void RoadPopulator::SpawnAgent(int kind, TrafficNode& node, int gridIndex) {
  const auto& spawns = kind == kCar ? node.vehicleSpawns : kind == kBike ? node.bicycleSpawns : node.humanSpawns;
  if (spawns.empty()) return;
  const int count = static_cast<int>(spawns.size());
  const int which = count >= 2 ? engine::random().range(0, 25) % count : 0;
  engine::GameObject* point = spawns[static_cast<size_t>(which)].get();
  if (!point) return;
  const glm::vec3 at = point->transform().position();
  if (CheckLocationForVehicles(at)) return;
  ObjectPool* pool = kind == kCar ? carPool.get() : kind == kBike ? bikePool.get() : humanPool.get();
  engine::GameObject* prefab =
      kind == kCar ? autoVehiclePrefab.get() : kind == kBike ? bicyclePrefab.get() : humanPrefab.get();
  engine::GameObject* container = EnsureContainer(_spawnedCars, "_SpawnedCars");
  engine::GameObject* agent = nullptr;
  // A kind without a pool falls back to cloning its prefab; Release matches this, destroying the
  // agent when it is given no pool.
  if (useObjectPools && pool) {
    agent = pool->Spawn();
  } else if (prefab) {
    agent = engine::instantiate(*prefab, container);
    agent->set_active(true);
  }
  if (!agent) return;
  agent->transform().set_parent(container, false);
  // World coordinates, so this has to follow the change of parent. The agent starts 1 m up and
  // drops onto the road.
  agent->transform().set_position(at + glm::vec3(0.0f, 1.0f, 0.0f));
  agent->transform().set_local_scale(glm::vec3(carScale));
  agent->transform().set_rotation(engine::euler_to_quat(glm::vec3(0.0f, point->transform().euler_angles().y, 0.0f)));
  auto& list = kind == kCar ? spawnedCars : kind == kBike ? spawnedBikes : spawnedHumans;
  list.emplace_back(agent);
  ++spawnedTotal;
  agent->name = (kind == kCar ? "Car " : kind == kBike ? "Bike " : "Human ") + TimeText();
  AutoVehicle* v = agent->get_component<AutoVehicle>();
  // An agent without an AutoVehicle stays in its list, and Cull then judges it without the window
  // test.
  if (!v) return;
  v->myVehicleIndex = gridIndex;
  // Taken from the running total, so an object from the pool gets a new id for each of its lives.
  v->agentId = spawnedTotal;
  v->_cityMaker = _cityMaker;
  v->_populator = this;
  v->player = player;
  v->_timeOfDay = _timeOfDay;
  v->_sfx = _sfx;
  v->halted = false;
  if (kind != kCar) v->ragdollMode = false;
  v->halt = false;
  // Its cell now, not the one of its last life in the pool.
  v->UpdateCell();
  const GoalData* goal = point->get_component<GoalData>();
  engine::GameObject* next = goal ? goal->nextGoal.get() : nullptr;
  // Assigned even when null, so a target from the agent's last life does not stay behind.
  v->currentTarget = next;
  if (next) {
    // Turns the agent from the spawn point's yaw straight at its first target: a target due +x
    // gives atan2(1, 0), which is 90 degrees. Without a target the spawn point's yaw stays.
    const glm::vec3 to = next->transform().position() - agent->transform().position();
    agent->transform().set_rotation(
        engine::euler_to_quat(glm::vec3(0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f)));
  }
  if (engine::GameObject* lamps = v->nightLights.get()) {
    const TimeOfDay* tod = _timeOfDay.get();
    // Sets the lamps to the light state at the time of spawning; without a TimeOfDay they are
    // switched off.
    lamps->set_active(tod && tod->lightState);
  }
}

}  // namespace city
