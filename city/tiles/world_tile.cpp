/*
 * Turns one city grid cell into a visible, collidable piece. Spawning stores the cell's index and
 * coordinates, then reads the four neighbouring codes, settles on a mesh index and a yaw, and
 * hands them to the tile's components. The choice is a chain of ordered steps that rewrite the
 * same two fields, so a later step overrides an earlier one. Culling runs separately: it compares
 * the rider's cell and heading with the stored coordinates and switches only the renderer, so the
 * tile must have been spawned first.
 */
#include "city/tiles/world_tile.h"

#include <algorithm>
#include <cmath>

#include "city/grid/cell_noise.h"
#include "city/grid/city_maker.h"
#include "engine/log.h"

namespace city {

namespace {

// The type is an offset added to the first road mesh; the rotation is a yaw in degrees.
struct RoadShape {
  int type;
  int rotation;
};

// One bit per side, so the sum indexes kShapes directly: roads above and below give 1 + 4 = 5,
// whose entry {2, 0} is an unturned straight. Changing a bit means reordering that table.
constexpr int kAbove = 1, kRight = 2, kBelow = 4, kLeft = 8;

// Indexed by the road-neighbour mask, the same table the city's road types
// use; tiles read it without the out-of-town border exception.
constexpr RoadShape kShapes[16] = {
    {0, 0},  {1, 180}, {1, -90}, {3, 180}, {1, 0}, {2, 0}, {3, -90}, {4, 180},
    {1, 90}, {3, 90},  {2, 90},  {4, 90},  {3, 0}, {4, 0}, {4, -90}, {5, 0},
};

int MaskOf(bool above, bool right, bool below, bool left) {
  return (above ? kAbove : 0) | (right ? kRight : 0) | (below ? kBelow : 0) | (left ? kLeft : 0);
}

// Corrects by one turn at most, so the input must lie within 540 degrees of zero; callers reduce
// it with fmod or stay in range. 270 becomes -90.
float Fold180(float a) {
  if (a < -180.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}

}  // namespace

// The noise is scaled and truncated before the modulo, so close values can still differ: 0.5 gives
// 15, 15 % 4 = 3, hence 270 degrees.
int WorldTile::RandomYaw(float tileNoise) { return (static_cast<int>(tileNoise * 30.0f) % 4) * 90; }

// The city reference must be set beforehand; without it the tile counts as no road and keeps its
// mesh and yaw. The road flag is settled here, before the surroundings are read, and
// CheckSurroundings does not refresh it.
void WorldTile::SpawnedIn(int newIndex, int newX, int newY) {
  myIndex = newIndex;
  myXvalue = newX;
  myYvalue = newY;
  const CityMaker* city = _cityMaker.get();
  isRoad = city && newIndex >= 0 && newIndex < city->citySize && IsRoadCode(city->_CityGrid[newIndex]);
  CheckSurroundings();
}

// Packs type in x and rotation in y. Only the neighbours are examined, not whether the cell itself
// is a road, so the caller must know that. Small whole numbers survive the trip through float
// exactly.
glm::vec2 WorldTile::GetRoadValue(int cellIndex) const {
  const CityMaker* city = _cityMaker.get();
  if (!city) return glm::vec2(0.0f);
  const int w = city->cityWidth;
  const RoadShape s = kShapes[MaskOf(city->IsRoadCell(cellIndex + w), city->IsRoadCell(cellIndex + 1),
                                     city->IsRoadCell(cellIndex - w), city->IsRoadCell(cellIndex - 1))];
  return glm::vec2(static_cast<float>(s.type), static_cast<float>(s.rotation));
}

void WorldTile::CheckSurroundings() {
  const CityMaker* city = _cityMaker.get();
  if (!city || myIndex < 0 || myIndex >= city->citySize) return;
  const auto& grid = city->_CityGrid;
  const int w = city->cityWidth;

  // 1. Neighbours; left and right by index, so they wrap across rows.
  const auto read = [&](int j, int& code, int& index) {
    // Beyond the grid the index becomes -1 and the code 0, which keeps the grid from being read
    // out of range.
    index = city->Inside(j) ? j : -1;
    code = index >= 0 ? grid[j] : 0;
  };
  read(myIndex + w, cellAbove, indexAbove);
  read(myIndex - w, cellBelow, indexBelow);
  read(myIndex + 1, cellRight, indexRight);
  read(myIndex - 1, cellLeft, indexLeft);

  // 2.
  currentMesh = grid[myIndex];
  // The cell code serves as the mesh index unless a step below replaces it. This single sample
  // drives both variant and random yaw, so the two are linked: 0.9 gives an uptown cell mesh 19
  // and always 270 degrees.
  const float n = CellNoise(city->randomVal2, NoiseOffset::Tile, myIndex, w, static_cast<float>(city->randomSeed));
  yaw = 0.0f;

  // 3. District buildings.
  if (currentMesh == CellCode::NeighbourhoodBuilding || currentMesh == CellCode::MidtownBuilding ||
      currentMesh == CellCode::DowntownBuilding) {
    yaw = static_cast<float>(RandomYaw(n));
    if (currentMesh == CellCode::NeighbourhoodBuilding)
      currentMesh = TileMesh::Neighbourhood + myIndex % 4;
    else if (currentMesh == CellCode::MidtownBuilding)
      currentMesh = TileMesh::Midtown + myIndex % 4;
    else
      currentMesh = TileMesh::Downtown + myIndex % 13;
  }

  // 4. Uptown buildings by noise band; a band gap keeps the plain mesh.
  if (currentMesh == 1 || currentMesh == 7 || currentMesh == 9) {
    // The gaps are values up to 0.15 and those above 0.3 up to 0.45. The yaw is still randomised
    // there.
    if (n > 0.85f && n <= 1.0f)
      currentMesh = 19;
    else if (n > 0.6f && n <= 0.85f)
      currentMesh = 18;
    else if (n > 0.45f && n <= 0.6f)
      currentMesh = 17;
    else if (n > 0.15f && n <= 0.3f)
      currentMesh = 16;
    yaw = static_cast<float>(RandomYaw(n));
  }

  // 5. Woodland of kind A is turned at random; kind B keeps its yaw.
  if (currentMesh >= CellCode::WoodlandA1 && currentMesh <= CellCode::WoodlandA3)
    yaw = static_cast<float>(RandomYaw(n));

  // 6. Squares: the second variant above about 0.8244. A plain square and a
  // double-wide are laid out along the grid and are never turned.
  bool faceRoads = true;
  if (currentMesh == TileMesh::Square) {
    // 12321 is divisible by 3, so the remainder is 1 only once n * 1.213 reaches 1: 0.9 gives
    // 12322 and the variant, 0.5 gives 12321 and the plain square. The variant may still turn
    // toward a road.
    if (static_cast<int>(n * 1.213f + 12321.0f) % 3 == 1) currentMesh = TileMesh::SquareB;
  }
  if (currentMesh == TileMesh::Square || currentMesh == TileMesh::DoubleWide) faceRoads = false;

  // 7. Front (+z at yaw 0) toward a road: left first, then below, right, above.
  if (faceRoads && tryToFaceRoads &&
      (IsRoadCode(cellLeft) || IsRoadCode(cellBelow) || IsRoadCode(cellRight) || IsRoadCode(cellAbove))) {
    // Replaces any random yaw from the steps above, which therefore lasts only where no road
    // adjoins or facing is switched off.
    if (IsRoadCode(cellLeft))
      yaw = 270.0f;
    else if (IsRoadCode(cellBelow))
      yaw = 180.0f;
    else if (IsRoadCode(cellRight))
      yaw = 90.0f;
    else
      yaw = 0.0f;
  }

  // 8. Roads.
  if (isRoad) {
    isTransitionRoad = false;
    // Overwrites whatever mesh and yaw the earlier steps gave a road cell.
    const RoadShape s =
        kShapes[MaskOf(IsRoadCode(cellAbove), IsRoadCode(cellRight), IsRoadCode(cellBelow), IsRoadCode(cellLeft))];
    currentMesh = TileMesh::RoadBase + s.type;
    yaw = static_cast<float>(s.rotation);
    if (currentMesh == TileMesh::Straight) {
      const bool horizontal = s.rotation == 90;
      // A straight looks along its own axis, left and right when turned 90, otherwise above and
      // below. Only the neighbour's type is compared, not its rotation.
      const bool a = static_cast<int>(GetRoadValue(horizontal ? indexLeft : indexAbove).x) == RoadKind::Straight;
      const bool b = static_cast<int>(GetRoadValue(horizontal ? indexRight : indexBelow).x) == RoadKind::Straight;
      float extra = 0.0f;
      bool transition = false;
      if (a && b) {
        currentMesh = horizontal ? TileMesh::HorizontalRun : TileMesh::VerticalRun;
      } else if (a) {
        // One straight neighbour makes this an end of the run, turned by which side continues: a
        // horizontal piece with only its left neighbour straight gets 90 + 180 = 270, with only
        // its right one 90.
        transition = true;
        extra = horizontal ? 180.0f : 0.0f;
      } else if (b) {
        transition = true;
        extra = horizontal ? 0.0f : 180.0f;
      }
      if (transition) {
        isTransitionRoad = true;
        currentMesh =
            (s.rotation == 90 || s.rotation == -90) ? TileMesh::HorizontalTransition : TileMesh::VerticalTransition;
        yaw += extra;
      }
    }
  }

  // 9. Neighbourhood variants alternate on a checkerboard.
  if (currentMesh >= TileMesh::Neighbourhood && currentMesh <= TileMesh::Neighbourhood + 3 &&
      (myXvalue + myYvalue) % 2 != 0) {
    currentMesh += TileMesh::NeighbourhoodAlternate - TileMesh::Neighbourhood;
  }

  // 10. Dead ends on the city's border.
  if (currentMesh == TileMesh::DeadEnd &&
      (myXvalue == 0 || myXvalue == w - 1 || myYvalue == 0 || myYvalue == city->cityHeight - 1)) {
    currentMesh = TileMesh::BorderDeadEnd;
  }

  // Applied before the mesh table is consulted, so a tile without art is turned too.
  transform().set_local_euler_angles(glm::vec3(0.0f, yaw, 0.0f));
  // 11.
  UpdateTile();
}

// Can be called again: components already held are reused and only missing ones are added. The
// bounds check looks at the mesh list alone, so the table must keep its collision list equally
// long.
void WorldTile::UpdateTile() {
  const TileMeshTable* table = meshes.get();
  if (!table) return;  // a tile without art (the rule tests) only picks
  if (currentMesh < 0 || currentMesh >= static_cast<int>(table->meshes.size()) || !table->meshes[currentMesh]) {
    engine::log_error(engine::cat("Tile ", myIndex, " has no mesh ", currentMesh, " in its table"));
    return;
  }
  engine::GameObject& g = game_object();
  engine::MeshFilter* filter = _meshFilter.get();
  if (!filter) _meshFilter = filter = g.add_component<engine::MeshFilter>();
  engine::MeshRenderer* renderer = _meshRenderer.get();
  if (!renderer) _meshRenderer = renderer = g.add_component<engine::MeshRenderer>();
  engine::MeshCollider* collider = _meshCollider.get();
  if (!collider) _meshCollider = collider = g.add_component<engine::MeshCollider>();
  filter->shared_mesh = table->meshes[currentMesh];
  // The piece and its glow (a template's own materials stay).
  if (renderer->materials.empty() || !renderer->material()) renderer->materials = table->materials;
  collider->mesh = table->collision[currentMesh];
  CityMaker* city = _cityMaker.get();
  if (city && city->useLodCulling) {
    // The tall downtown towers stay a little longer than the rest.
    const bool tower = currentMesh >= 33 && currentMesh <= 40;
    city->AddLod(currentMesh, g, tower ? 0.026f : 0.021f);
  }
}

void WorldTile::UpdateCulling() {
  if (!useFrustrumCulling && !useDistanceCulling) return;
  const CityMaker* city = _cityMaker.get();
  const engine::GameObject* rider = city ? city->player.get() : nullptr;
  const engine::GameObject* cells = city ? city->_worldCells.get() : nullptr;
  if (!rider || !cells) return;
  // The rider's cell: its position in the tile container's frame, one cell per pitch.
  const glm::vec3 local = cells->transform().inverse_transform_point(rider->transform().position());
  // At least 1, so the division below is defined. Rounding puts cell centres on multiples of the
  // pitch: at pitch 20, a local x of 47 is 2.35 and falls in cell 2.
  const float pitch = static_cast<float>(std::max(city->spacing, 1));
  const glm::ivec2 cell(static_cast<int>(std::lround(local.x / pitch)), static_cast<int>(std::lround(local.z / pitch)));
  SetShown(CullingVisible(cell, rider->transform().euler_angles().y));
}

bool WorldTile::CullingVisible(glm::ivec2 playerCell, float playerYaw) const {
  // The offset runs from the tile to the player, in cells, so the distance limit is in cells as
  // well: offsets 3 and 4 give 5.
  const float dx = static_cast<float>(playerCell.x - myXvalue);
  const float dy = static_cast<float>(playerCell.y - myYvalue);
  const float d = std::sqrt(dx * dx + dy * dy);
  // The quarter turn makes 0 mean a tile straight ahead along +y: with the player two rows below,
  // atan2(-2, 0) is -90 and the sum 0. Two rows above gives 180.
  const float a = Fold180(std::fmod(std::atan2(dy, dx) * 57.29578f + 90.0f, 360.0f));
  const bool near = d <= static_cast<float>(maxRenderDistance);
  const float angle = static_cast<float>(frustramAngle);
  if (useFrustrumCulling && useDistanceCulling) {
    const float lo = angle - playerYaw, hi = -playerYaw - angle;
    const float mn = std::min(lo, hi), mx = std::max(lo, hi);
    const bool inView = mn < a && a < mx;
    engine::log_info(engine::cat("RESULTS for cell : ", myIndex, ", ", inView ? "True" : "False", " - a: ", a,
                                 " - min: ", mn, " - max: ", mx));
    engine::log_info(engine::cat("A is ", a, " and D is ", d));
    return inView && near;
  }
  if (useFrustrumCulling) {
    const float b = Fold180(std::fmod(angle - playerYaw, 360.0f));
    const float c = Fold180(std::fmod(-playerYaw - angle, 360.0f));
    if (myIndex == 1000) {
      engine::log_info(engine::cat("For cell 1000 values are:  x- ", myXvalue, " | y- ", myYvalue,
                                   " | roadmaker player coords:  x- ", playerCell.x, " | y- ", playerCell.y));
    }
    return c < a && a < b;
  }
  // Also the answer when neither flag is set, though UpdateCulling returns before asking in that
  // case.
  return near;
}
// The collider stays active on a hidden tile. Before UpdateTile has supplied a renderer this does
// nothing.
void WorldTile::SetShown(bool shown) {
  if (engine::MeshRenderer* r = _meshRenderer.get()) r->set_enabled(shown);
}

}  // namespace city
