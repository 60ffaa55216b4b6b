/*
 * Generates a city as a grid of cell codes from one seed. GenerateGrid repeats GenerateOnce with
 * follow-on seeds until an attempt succeeds, the retries run out or the settings prove unusable.
 * GenerateOnce fixes the order of the passes, which rewrite _CityGrid in place and depend on what
 * earlier passes left there. Noise is sampled up front and shared between passes while
 * fieldsReady_ is set. Roads grow out of the major intersections, buildings and lots then take
 * open cells, and woodland fills suitable empty ground. The parking list, gathered near the end,
 * supplies the start, destination and quest cells.
 */
#include "city/grid/city_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "city/grid/cell_noise.h"
#include "engine/log.h"
#include "engine/random.h"

namespace city {

namespace {

// Road neighbours as a bit mask: above 1, right 2, below 4, left 8.
constexpr int kAbove = 1, kRight = 2, kBelow = 4, kLeft = 8;

// A road piece and its turn in degrees; GetRoadType hands both out as the two floats of a vector.
struct RoadShape {
  int type;
  int rotation;
};

// Indexed by the neighbour mask. At rotation 0 a dead end opens toward below,
// a straight runs above-below, a corner joins below and left and a T-junction
// lacks the right arm; the other rotations turn those about the vertical axis.
constexpr RoadShape kRoadShapes[16] = {
    {RoadKind::Isolated, 0},      // none
    {RoadKind::DeadEnd, 180},     // above
    {RoadKind::DeadEnd, -90},     // right
    {RoadKind::Corner, 180},      // above, right
    {RoadKind::DeadEnd, 0},       // below
    {RoadKind::Straight, 0},      // above, below
    {RoadKind::Corner, -90},      // right, below
    {RoadKind::TJunction, 180},   // above, right, below
    {RoadKind::DeadEnd, 90},      // left
    {RoadKind::Corner, 90},       // left, above
    {RoadKind::Straight, 90},     // left, right
    {RoadKind::TJunction, 90},    // left, above, right
    {RoadKind::Corner, 0},        // below, left
    {RoadKind::TJunction, 0},     // below, left, above
    {RoadKind::TJunction, -90},   // right, below, left
    {RoadKind::Crossroads, 0},    // all four
};

// Codes from which MakeSquares and MakeDoubleWides may start. The district building codes are not
// among them, so both passes have to run before DistrictPass recodes the uptown buildings.
bool IsBlockOrLot(int32_t code) {
  return code == CellCode::BlockCandidate || code == CellCode::UptownBuilding || code == CellCode::ParkingLot;
}

// Woodland of kind B does not pass, so an empty cell directly beside it stays empty.
bool IsWoodlandNeighbourOk(int32_t code) {
  return code == CellCode::Empty || code == CellCode::WoodlandA1 || code == CellCode::WoodlandA2 ||
         code == CellCode::WoodlandA3;
}

// The four terms of the edge test depend on the column or the row alone, so a
// sweep computes them once per column and row, with the same expressions as
// the per-cell test.
struct EdgeTerms {
  // Noise thresholds, the first two indexed by column and the last two by row. Each is near 0 at
  // its own edge, reaches 1 at fraction e of the grid and keeps rising further in. With width 100
  // and e 0.1, columns 3 and 97 both get about 0.3 from their nearer side.
  std::vector<float> fromLeft, fromRight, fromBottom, fromTop;

  EdgeTerms(float e, int width, int height) : fromLeft(width), fromRight(width), fromBottom(height), fromTop(height) {
    const float W = static_cast<float>(width);
    const float H = static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      const float fx = static_cast<float>(x);
      fromLeft[x] = fx / (e * W);
      fromRight[x] = 1.0f - (fx - (1.0f - e) * W) / (e * W);
    }
    for (int y = 0; y < height; ++y) {
      const float fy = static_cast<float>(y);
      fromBottom[y] = fy / (e * H);
      fromTop[y] = 1.0f - (fy - (1.0f - e) * H) / (e * H);
    }
  }
  // One exceeded threshold is enough. Near a border low noise already passes, while a cell outside
  // all four bands has thresholds of 1 or more and needs noise above that.
  bool Test(float n, int x, int y) const {
    return n > fromBottom[y] || n > fromLeft[x] || n > fromRight[x] || n > fromTop[y];
  }
};

}  // namespace

int CityGrid::DrawSeed(engine::Random& random) { return random.range(999, 99999); }

// Leaves an all-empty grid and records it in made_, so a following TakeCityState reports this size
// and seed. A negative cell count gives an empty vector instead of a huge allocation.
void CityGrid::ResetGrid(int width, int height) {
  cityWidth = width;
  cityHeight = height;
  citySize = width * height;
  made_ = {randomSeed, width, height};
  _CityGrid.assign(static_cast<size_t>(std::max(citySize, 0)), CellCode::Empty);
  _majorIntersections.clear();
  parkingList.clear();
  storySpawnLocations.clear();
}

float CityGrid::CellNoiseAt(float scale, float offset, int cellIndex) const {
  return CellNoise(scale, offset, cellIndex, cityWidth, static_cast<float>(randomSeed));
}

// ---------------------------------------------------------------------------
// Whole generations

bool CityGrid::GenerateGrid() {
  // The first attempt is number 0, so seedRetries of 2 allows three generations before giving up.
  for (int attempt = 0;; ++attempt) {
    const CityGenerationResult result = GenerateOnce();
    if (result == CityGenerationResult::Ok) return true;
    // Unusable settings do not depend on the seed, so another attempt would fail in the same way.
    if (result == CityGenerationResult::InvalidSettings) return false;
    const char* what = result == CityGenerationResult::NoMajorIntersection ? "no major intersection" : "no parking lot";
    if (attempt >= seedRetries) {
      engine::log_error(engine::cat("City generation failed: seed ", randomSeed, " gave ", what, " after ", attempt,
                                    " retries; the city is left unfinished"));
      return false;
    }
    // The next seed follows from the failed one, so the seed a caller asked for
    // still names exactly one city.
    engine::Random next(static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)));
    const int nextSeed = DrawSeed(next);
    engine::log_warning(engine::cat("City seed ", randomSeed, " gave ", what, "; generating again with seed ", nextSeed));
    // The new seed is stored in the setting itself, so after a success randomSeed names the city
    // that was really built, not the one first asked for.
    randomSeed = nextSeed;
  }
}

// Returns an empty string when the size can be used. The products are formed in 64 bits: 70000 x
// 70000 is measured as 4,900,000,000 cells instead of overflowing an int. GenerateOnce relies on
// this check before it computes citySize as an int.
std::string CityGrid::SizeProblem() const {
  if (cityWidth < 1 || cityHeight < 1) return "cityWidth and cityHeight must be at least 1";
  const int64_t cells = int64_t{cityWidth} * cityHeight;
  if (cells > kMaxCells) {
    return engine::cat("cityWidth x cityHeight is ", cells, " cells; at most ", kMaxCells, " are generated");
  }
  // Road walks step whole rows past the grid; those indices must fit an int too.
  if (int64_t{cityWidth} * (cityHeight + int64_t{ReachRows()}) > INT32_MAX) {
    return engine::cat("cityWidth ", cityWidth, " with mainRoadLength ", mainRoadLength,
                       " takes road walks past the cell indices an int holds");
  }
  return {};
}

// Moves the finished city out and leaves this object without one. Seed and size come from made_,
// not from the settings, because the settings may have been changed since the grid was built.
CityGrid::CityState CityGrid::TakeCityState() {
  CityState s;
  s.randomSeed = made_.seed;
  s.cityWidth = made_.width;
  s.cityHeight = made_.height;
  s.citySize = made_.width * made_.height;
  s.grid = std::move(_CityGrid);
  s.majorIntersections = std::move(_majorIntersections);
  s.parkingList = std::move(parkingList);
  s.startingSpawnIndex = startingSpawnIndex;
  s.destinationIndex = destinationIndex;
  s.questIndex = questIndex;
  s.storySpawnLocations = std::move(storySpawnLocations);
  s.lines = outOfTownLines();
  // A moved-from vector holds no particular contents, so each is cleared to make it definitely
  // empty.
  _CityGrid.clear();
  _majorIntersections.clear();
  parkingList.clear();
  storySpawnLocations.clear();
  return s;
}

// The counterpart of TakeCityState. It sets the live size and seed as well as made_, because the
// queries turn indices into columns and rows with cityWidth and would misread the restored grid
// under another width.
void CityGrid::RestoreCityState(CityState&& s) {
  made_ = {s.randomSeed, s.cityWidth, s.cityHeight};
  randomSeed = s.randomSeed;
  cityWidth = s.cityWidth;
  cityHeight = s.cityHeight;
  citySize = s.citySize;
  _CityGrid = std::move(s.grid);
  _majorIntersections = std::move(s.majorIntersections);
  parkingList = std::move(s.parkingList);
  startingSpawnIndex = s.startingSpawnIndex;
  destinationIndex = s.destinationIndex;
  questIndex = s.questIndex;
  storySpawnLocations = std::move(s.storySpawnLocations);
  outOfTownLines() = s.lines;
}

// Runs one attempt with the current seed. A failure part way returns at once and leaves the grid
// as the last completed pass wrote it.
CityGenerationResult CityGrid::GenerateOnce() {
  // The width, streetSpacing and parkingLotFrequency serve as divisors in the passes, so zero must
  // be refused before any of them runs.
  if (cityWidth < 1 || cityHeight < 1 || streetSpacing < 1 || doubleWideFrequency < 1 || parkingLotFrequency < 1) {
    engine::log_error(engine::cat("City settings unusable: cityWidth ", cityWidth, ", cityHeight ", cityHeight,
                                  ", streetSpacing ", streetSpacing, ", doubleWideFrequency ", doubleWideFrequency,
                                  ", parkingLotFrequency ", parkingLotFrequency, " must all be at least 1"));
    return CityGenerationResult::InvalidSettings;
  }
  if (const std::string problem = SizeProblem(); !problem.empty()) {
    engine::log_error(engine::cat("City settings unusable: ", problem));
    return CityGenerationResult::InvalidSettings;
  }
  citySize = cityWidth * cityHeight;
  parkingList.clear();
  storySpawnLocations.clear();

  ComputeNoiseFields();
  fieldsReady_ = true;
  // The destructor lowers the flag on every way out, including the early failures. A pass called
  // on its own later then samples afresh instead of using noise from older settings.
  struct FieldsDone {
    bool& ready;
    ~FieldsDone() { ready = false; }
  } fieldsDone{fieldsReady_};

  FillGrid();
  // FindMajorIntersections treats listed intersections as already chosen, so entries from an
  // earlier attempt would block lattice points in this one.
  _majorIntersections.clear();
  FindMajorIntersections();
  GrowMainRoads();
  if (erodeEdges) ErodeEdges();
  if (erodeDeadEndRoads) {
    for (int pass = 0; pass < deadEndRecursions; ++pass) EraseDeadEnds();
  }
  // ErodeEdges may have overwritten intersections without touching the list, so the list is
  // emptied and gathered again from the grid.
  _majorIntersections.clear();
  RefreshMajorIntersectionList();
  CheckForIslandRoads();
  if (_majorIntersections.empty()) return CityGenerationResult::NoMajorIntersection;
  MakeOutOfTownRoads();
  BuildingPass();
  RemoveNonRoadBuildings();
  // Comes after the building pass, which may have built on cells the erosion had turned to water.
  ClearWater();
  MakeSquares();
  MakeDoubleWides();
  if (useBiomes) DistrictPass();
  WoodlandPass();
  // Has to follow the squares and double-wides, since both may start from a parking lot and so use
  // it up.
  UpdateParkingList();
  if (parkingList.empty()) return CityGenerationResult::NoParkingLot;
  ChooseSpecialCells();
  MakeStorySpawnLocations();
  // Recorded only once every pass has succeeded; a failed attempt does not change made_.
  made_ = {randomSeed, cityWidth, cityHeight};
  return CityGenerationResult::Ok;
}

void CityGrid::ComputeNoiseFields() {
  const float seed = static_cast<float>(randomSeed);
  struct Job {
    std::vector<float>* out;
    float scale;
    float offset;
  };
  const Job jobs[] = {
      {&fields_.main1, randomVal1, NoiseOffset::Main},
      {&fields_.main2, randomVal2, NoiseOffset::Main},
      {&fields_.main3, randomVal3, NoiseOffset::Main},
      {&fields_.forestA, forestNoiseScale, NoiseOffset::Main},
      {&fields_.forestB, forestNoiseScaleB, NoiseOffset::ForestB},
      {&fields_.districtA, biomeNoiseA, NoiseOffset::DistrictA},
      {&fields_.districtB, biomeNoiseB, NoiseOffset::DistrictB},
  };
  // The two district jobs must stay last in the array, because a smaller count is what leaves them
  // out.
  const size_t count = useBiomes ? 7 : 5;  // districts are read only by the district pass
  for (size_t j = 0; j < count; ++j) {
    // With the default scales the erosion and the first woodland field are the
    // same field; copying beats sampling it twice.
    const Job* same = nullptr;
    // Only earlier jobs are searched, so the field being copied has already been filled. Seed and
    // size are common to all jobs, which makes equal scale and offset enough for equal fields.
    for (size_t k = 0; k < j; ++k) {
      if (jobs[k].scale == jobs[j].scale && jobs[k].offset == jobs[j].offset) same = &jobs[k];
    }
    if (same) {
      *jobs[j].out = *same->out;
    } else {
      CellNoiseField(jobs[j].scale, jobs[j].offset, cityWidth, cityHeight, seed, *jobs[j].out);
    }
  }
  // An emptied store no longer matches citySize, so FieldFor would sample it again instead of
  // returning districts of an earlier city.
  for (size_t j = count; j < 7; ++j) jobs[j].out->clear();
}

// Returns the stored field during a generation and resamples it otherwise, since seed, scale or
// size may have changed in between. The pointer belongs to the store and is valid only until that
// vector is next resized.
const float* CityGrid::FieldFor(std::vector<float>& store, float scale, float offset) {
  if (!fieldsReady_ || static_cast<int>(store.size()) != citySize) {
    CellNoiseField(scale, offset, cityWidth, cityHeight, static_cast<float>(randomSeed), store);
  }
  return store.data();
}

// ---------------------------------------------------------------------------
// Queries

glm::vec2 CityGrid::GetRoadType(int myIndex) const {
  const int w = cityWidth;
  // Above is the next higher row, so its index is one width larger. A cell with roads above and to
  // the right gets 1 + 2 = 3, and entry 3 of the table is a corner turned by 180 degrees.
  int mask = 0;
  if (IsRoadCell(myIndex + w)) mask |= kAbove;
  if (IsRoadCell(myIndex + 1)) mask |= kRight;
  if (IsRoadCell(myIndex - w)) mask |= kBelow;
  if (IsRoadCell(myIndex - 1)) mask |= kLeft;
  RoadShape shape = kRoadShapes[mask];
  if (shape.type == RoadKind::DeadEnd) {
    // Where an out-of-town line leaves the grid its last cell looks like a dead
    // end but the road runs on outside: keep it a straight piece.
    const OutOfTownRoadLines& lines = outOfTownLines();
    const int x = CellX(myIndex);
    const int y = CellY(myIndex);
    const bool onColumnLine = (x == lines.xRoadA || x == lines.xRoadB) && (y == 0 || y == cityHeight - 1);
    const bool onRowLine = (y == lines.yRoadA || y == lines.yRoadB) && (x == 0 || x == cityWidth - 1);
    // Only the type changes. A dead end open to above has rotation 180, and a straight turned by
    // 180 degrees still runs above-below.
    if (onColumnLine || onRowLine) shape.type = RoadKind::Straight;
  }
  return glm::vec2(static_cast<float>(shape.type), static_cast<float>(shape.rotation));
}

// Two fields, each split at 0.5, give the four districts. With a at 0.7 and b at 0.3 the cell is
// midtown; exactly 0.5 counts as the low side.
int CityGrid::GetBiome(int whichCell) const {
  const float a = FieldNoise(fields_.districtA, biomeNoiseA, NoiseOffset::DistrictA, whichCell);
  const float b = FieldNoise(fields_.districtB, biomeNoiseB, NoiseOffset::DistrictB, whichCell);
  if (a > 0.5f) return b > 0.5f ? District::Neighbourhood : District::Midtown;
  return b > 0.5f ? District::Downtown : District::Uptown;
}

// ---------------------------------------------------------------------------
// Fill and major intersections

void CityGrid::FillGrid() {
  const float* n = FieldFor(fields_.main1, randomVal1, NoiseOffset::Main);
  _CityGrid.resize(static_cast<size_t>(citySize));
  for (int i = 0; i < citySize; ++i) {
    // Every cell is rewritten, so nothing of a former grid shows through. Noise equal to the
    // threshold leaves the cell empty.
    _CityGrid[i] = n[i] > cityIntersectThreshold ? CellCode::BlockCandidate : CellCode::Empty;
  }
}

// Notes for each cell how many intersections lie closer than radius and which came first in the
// list, so that CheckForIntersections can answer without a scan. Returns false when marking would
// cost too much, and the caller then keeps scanning.
bool CityGrid::BuildStopMap(float radius) {
  const int n = static_cast<int>(_majorIntersections.size());
  // No two cells are farther apart than width plus height, so the cap loses nothing and keeps a
  // huge radius from overflowing the int.
  const int r = static_cast<int>(std::ceil(std::min(radius, static_cast<float>(cityWidth + cityHeight))));
  const double area = static_cast<double>(2 * r + 1) * (2 * r + 1);
  // Limits the work to about 16 visits per cell. A 100 x 100 grid allows 164,096 visits; radius 5
  // covers 121 cells, so up to 1,356 intersections are marked.
  if (area * n > 16.0 * citySize + 4096.0) return false;
  stop_.radius = radius;
  stop_.count.assign(static_cast<size_t>(citySize), 0);
  // Old values may remain here, because an entry is read only where count is not zero.
  stop_.first.resize(static_cast<size_t>(citySize));
  for (int pos = 0; pos < n; ++pos) {
    const int c = _majorIntersections[pos];
    const int cx = CellX(c), cy = CellY(c);
    for (int y = std::max(0, cy - r); y <= std::min(cityHeight - 1, cy + r); ++y) {
      const float dy = static_cast<float>(cy - y);
      for (int x = std::max(0, cx - r); x <= std::min(cityWidth - 1, cx + r); ++x) {
        const float dx = static_cast<float>(cx - x);
        // The same distance arithmetic and strict comparison as AnyIntersectionWithin, so lookup
        // and scan agree on cells right at the radius.
        if (!(std::sqrt(dx * dx + dy * dy) < radius)) continue;
        const size_t i = static_cast<size_t>(y) * cityWidth + x;
        if (stop_.count[i] == 0) stop_.first[i] = pos;
        // Two is as far as the count needs to go: of two intersections at least one is not the
        // ignored one. Stopping there also keeps the byte from wrapping.
        if (stop_.count[i] < 2) ++stop_.count[i];
      }
    }
  }
  return true;
}

// ignorePosition is a position in the intersection list, not a cell index. A radius of zero or
// less finds nothing.
bool CityGrid::AnyIntersectionWithin(int x, int y, float radius, int ignorePosition) const {
  if (!(radius > 0.0f)) return false;
  for (int pos = 0; pos < static_cast<int>(_majorIntersections.size()); ++pos) {
    if (pos == ignorePosition) continue;
    const int c = _majorIntersections[pos];
    const float dx = static_cast<float>(CellX(c) - x);
    const float dy = static_cast<float>(CellY(c) - y);
    if (std::sqrt(dx * dx + dy * dy) < radius) return true;
  }
  return false;
}

void CityGrid::FindMajorIntersections() {
  // The greedy choice compares each candidate with every intersection chosen
  // so far. Candidates sit on the street lattice only, so each accepted
  // intersection instead marks the lattice points closer than
  // intersectionDensity (same distance arithmetic as the comparison), and a
  // candidate is a lookup: the same choice without the quadratic scan.
  const int ss = streetSpacing;
  // Rounds up so that a partial last step still counts: width 10 with spacing 4 gives 3 lattice
  // columns, at 0, 4 and 8.
  const int latticeW = (cityWidth + ss - 1) / ss;
  const int latticeH = (cityHeight + ss - 1) / ss;
  std::vector<uint8_t> blocked(static_cast<size_t>(latticeW) * latticeH, 0);
  const float radius = intersectionDensity;
  const auto mark = [&](int cell) {
    if (!(radius > 0.0f)) return;
    const int cx = CellX(cell), cy = CellY(cell);
    const float reach = std::min(radius, static_cast<float>(cityWidth + cityHeight));
    const int r = static_cast<int>(std::ceil(reach));
    // The lower bound rounds up and the upper one down, to lattice points within reach. With
    // spacing 4, centre 8 and r 5 the lattice columns run from 1 to 3, which are cells 4 to 12.
    const int lx0 = std::max(0, (cx - r + ss - 1) / ss), lx1 = std::min(latticeW - 1, (cx + r) / ss);
    const int ly0 = std::max(0, (cy - r + ss - 1) / ss), ly1 = std::min(latticeH - 1, (cy + r) / ss);
    for (int ly = ly0; ly <= ly1; ++ly) {
      const float dy = static_cast<float>(cy - ly * ss);
      for (int lx = lx0; lx <= lx1; ++lx) {
        const float dx = static_cast<float>(cx - lx * ss);
        if (std::sqrt(dx * dx + dy * dy) < radius) blocked[static_cast<size_t>(ly) * latticeW + lx] = 1;
      }
    }
  };
  for (int cell : _majorIntersections) mark(cell);
  // The order decides the result: a candidate in a lower row, or further left in the same row, is
  // taken first and blocks those near it.
  for (int ly = 0; ly < latticeH; ++ly) {
    for (int lx = 0; lx < latticeW; ++lx) {
      const int i = CellIndex(lx * ss, ly * ss);
      if (_CityGrid[i] != CellCode::BlockCandidate || blocked[static_cast<size_t>(ly) * latticeW + lx]) continue;
      _majorIntersections.push_back(i);
      _CityGrid[i] = CellCode::MajorIntersection;
      mark(i);
    }
  }
}

// Tells whether an intersection other than the one at list position ignoreIntersection lies closer
// than checkRadius. The lookup serves only the radius it was built for and cells inside the grid.
// The intersection list must not change while stopMapReady_ is set.
bool CityGrid::CheckForIntersections(int checkCell, float checkRadius, int ignoreIntersection) const {
  if (stopMapReady_ && checkRadius == stop_.radius && checkCell >= 0 && checkCell < citySize) {
    const uint8_t count = stop_.count[checkCell];
    if (count == 0) return false;
    if (count >= 2) return true;
    // With a single intersection in reach, the answer depends only on whether it is the one whose
    // road is growing.
    return stop_.first[checkCell] != ignoreIntersection;
  }
  return AnyIntersectionWithin(CellX(checkCell), CellY(checkCell), checkRadius, ignoreIntersection);
}

// ---------------------------------------------------------------------------
// Main roads and side streets

bool CityGrid::CheckAroundRoad(bool upOrDown, int cell) const {
  // Reads the grid without a bounds check, so each use below tests the index first. For a road
  // running up or down the cells to its left and right are examined, otherwise those above and
  // below, which finds a main road alongside or crossing.
  const auto mainRoad = [&](int j) { return _CityGrid[j] == CellCode::MainRoad; };
  if (upOrDown) {
    // Same row: for cells from 0 up, cell + 1 leaves the row only from the last
    // column and cell - 1 only from the first.
    const int x = CellX(cell);
    const bool rightInRow = cell >= 0 ? x != cityWidth - 1 : CellY(cell + 1) == CellY(cell);
    const bool leftInRow = cell >= 1 ? x != 0 : CellY(cell - 1) == CellY(cell);
    if (cell + 1 < citySize && cell + 1 >= 0 && rightInRow && mainRoad(cell + 1)) return true;
    if (cell - 1 >= 1 && cell - 1 < citySize && leftInRow && mainRoad(cell - 1)) return true;
    return false;
  }
  if (cell + cityWidth < citySize && cell + cityWidth >= 0 && mainRoad(cell + cityWidth)) return true;
  if (cell - cityWidth >= 1 && cell - cityWidth < citySize && mainRoad(cell - cityWidth)) return true;
  return false;
}

// Returns true to end the walk and false to let it go on. Outside the grid and over occupied cells
// nothing is placed and the walk continues.
bool CityGrid::TryToPlaceRoadUpDown(int checkCell, int i) {
  if (checkCell < 1 || checkCell >= citySize) return false;
  if (!IsOpenCode(_CityGrid[checkCell])) return false;  // runs on over what is already there
  // Ends the walk before placing anything, so this cell keeps its code when another intersection
  // is near.
  if (CheckForIntersections(checkCell, roadStopDist, i)) return true;
  _CityGrid[checkCell] = CellCode::MainRoad;
  // The cell is laid before its sides are checked, so a road that meets another one touches it and
  // then stops.
  return CheckAroundRoad(true, checkCell);
}

// Uses the same return values as the up-down version but reacts differently: an occupied cell ends
// the walk, while a nearby intersection only leaves this cell out and the walk goes on.
bool CityGrid::TryToPlaceRoadLeftRight(int checkCell, int i) {
  if (checkCell < 1 || checkCell >= citySize) return false;
  // Indices run on from one row to the next. With width 10 a walk right from cell 18 reaches 20,
  // which is in row 2 and must not be paved.
  if (CellY(checkCell) != CellY(_majorIntersections[i])) return false;
  if (!IsOpenCode(_CityGrid[checkCell])) return true;  // halts at anything already there
  if (CheckForIntersections(checkCell, roadStopDist, i)) return false;
  _CityGrid[checkCell] = CellCode::MainRoad;
  return CheckAroundRoad(false, checkCell);
}

// Lays a side street away from growPoint, leaving that cell itself alone. It ends at the first
// road cell and steps over other occupied cells. If xDir is not zero, yDir is ignored.
void CityGrid::GrowRoadFromPoint(int xDir, int yDir, int growPoint) {
  xDir = std::clamp(xDir, -1, 1);
  yDir = std::clamp(yDir, -1, 1);
  // Noise of 0.25 gives 7.5, cut to 7, and the loop then takes steps 1 to 6.
  const int length = static_cast<int>((Noise1(growPoint) + 0.5f) * 10.0f);
  const int row = CellY(growPoint);
  const int column = CellX(growPoint);
  for (int s = 1; s < length; ++s) {
    int cell;
    if (xDir != 0) {
      cell = growPoint + s * xDir;
      if (cell < 1 || cell >= citySize || CellY(cell) != row) continue;
    } else {
      cell = growPoint + s * yDir * cityWidth;
      if (CellX(cell) != column || cell < 1 || cell >= citySize) continue;
    }
    const int32_t code = _CityGrid[cell];
    if (IsOpenCode(code)) {
      _CityGrid[cell] = CellCode::SideStreet;
    } else if (IsRoadCode(code)) {
      break;
    }
  }
}

void CityGrid::GrowMainRoads() {
  // Each placed cell is tested against every intersection; with a stopping
  // distance set, the marks make that test a lookup.
  stopMapReady_ = roadStopDist > 0.0f && BuildStopMap(roadStopDist);
  const int w = cityWidth;
  // Keeps side streets starting on the same lattice the major intersections are chosen from.
  const auto onLattice = [&](int cell) {
    return CellX(cell) % streetSpacing == 0 && CellY(cell) % streetSpacing == 0;
  };
  const int count = static_cast<int>(_majorIntersections.size());
  for (int k = 0; k < count; ++k) {
    const int c = _majorIntersections[k];
    // Sampled at the cell whose index is the list position, not at c: arm
    // lengths vary smoothly along the list rather than across the map.
    const float n = Noise1(k);
    int length = mainRoadLength;
    // The second test must follow the first, as it overrides it. With mainRoadLength 20, noise of
    // 0.7 keeps 20, 0.5 gives 12 and 0.2 gives 6.
    if (n < 0.6f) length = static_cast<int>(static_cast<float>(mainRoadLength) * 0.6f);
    if (n < 0.3f) length = static_cast<int>(static_cast<float>(mainRoadLength) * 0.3f);
    if (length < 1) continue;
    // A length of 1 gives step 0, which j never reaches, so such an arm has no side street.
    const int branchStep = length / 2;

    for (int j = 1; j <= length; ++j) {
      const int cell = c + j * w;
      // Leaving the loop here also skips the branch, so an arm that is stopped at or before its
      // midpoint grows no side street.
      if (TryToPlaceRoadUpDown(cell, k)) break;
      if (j == branchStep && onLattice(cell)) GrowRoadFromPoint(n > 0.5f ? -1 : 1, 0, cell);
    }
    for (int j = 1; j <= length; ++j) {
      const int cell = c - j * w;
      if (TryToPlaceRoadUpDown(cell, k)) break;
      // The comparison is reversed from the upward arm, so the two side streets head opposite
      // ways. With noise of 0.7 the upper one goes left and this one right; at exactly 0.5 both go
      // right.
      if (j == branchStep && onLattice(cell)) GrowRoadFromPoint(n < 0.5f ? -1 : 1, 0, cell);
    }
    for (int j = 1; j <= length; ++j) {
      const int cell = c - j;
      if (TryToPlaceRoadLeftRight(cell, k)) break;
      if (j == branchStep && onLattice(cell)) GrowRoadFromPoint(0, n < 0.5f ? -1 : 1, cell);
    }
    for (int j = 1; j <= length; ++j) {
      const int cell = c + j;
      if (TryToPlaceRoadLeftRight(cell, k)) break;
      if (j == branchStep && onLattice(cell)) GrowRoadFromPoint(0, n > 0.5f ? -1 : 1, cell);
    }
  }
  // The marks describe the list as it stands now. GenerateOnce rebuilds that list later, so checks
  // after this point must scan it.
  stopMapReady_ = false;
}

// ---------------------------------------------------------------------------
// Edges, buildings, districts, woodland

bool CityGrid::EdgeTest(int i, float bandFraction) const {
  const float n = FieldNoise(fields_.main3, randomVal3, NoiseOffset::Main, i);
  const float e = bandFraction;
  const float x = static_cast<float>(CellX(i));
  const float y = static_cast<float>(CellY(i));
  const float W = static_cast<float>(cityWidth);
  const float H = static_cast<float>(cityHeight);
  // These expressions must stay the same as those in EdgeTerms, or rounding could make the
  // single-cell test and the sweeps disagree about a cell on the boundary.
  return n > y / (e * H) || n > x / (e * W) || n > 1.0f - (x - (1.0f - e) * W) / (e * W) ||
         n > 1.0f - (y - (1.0f - e) * H) / (e * H);
}

// Eats into the outline of the city, roads and intersections included. Cells in the beach band go
// back to block candidates and cells in the water band become empty.
void CityGrid::ErodeEdges() {
  const EdgeTerms beach(beachEdgeStart, cityWidth, cityHeight);
  const EdgeTerms water(waterEdgeStart, cityWidth, cityHeight);
  const float* noise = FieldFor(fields_.main3, randomVal3, NoiseOffset::Main);
  for (int y = 0, i = 0; y < cityHeight; ++y) {
    for (int x = 0; x < cityWidth; ++x, ++i) {
      const float n = noise[i];
      int32_t code = _CityGrid[i];
      if (beach.Test(n, x, y)) code = CellCode::BlockCandidate;
      // Tested after the beach so that water wins where both bands cover a cell.
      if (water.Test(n, x, y)) code = CellCode::Empty;
      _CityGrid[i] = code;
    }
  }
}

// Applies the water test of ErodeEdges with the same noise and band but spares road cells, so a
// road laid after the erosion can still cross the water.
void CityGrid::ClearWater() {
  const EdgeTerms water(waterEdgeStart, cityWidth, cityHeight);
  const float* noise = FieldFor(fields_.main3, randomVal3, NoiseOffset::Main);
  for (int y = 0, i = 0; y < cityHeight; ++y) {
    for (int x = 0; x < cityWidth; ++x, ++i) {
      const int32_t code = _CityGrid[i];
      _CityGrid[i] = (!IsRoadCode(code) && water.Test(noise[i], x, y)) ? CellCode::Empty : code;
    }
  }
}

void CityGrid::BuildingPass() {
  const float* noise = FieldFor(fields_.main2, randomVal2, NoiseOffset::Main);
  for (int i = 0; i < citySize; ++i) {
    if (!IsOpenCode(_CityGrid[i])) continue;
    const float n = noise[i];
    // Noise below 0.1 gives 0 + 3 = 3, and from 0.1 up to 0.2 it gives 1 + 3 = 4. With
    // parkingLotFrequency 3 only the second range becomes lots; with 5 both do, and with 1 neither
    // does.
    const bool lot = n < 0.2f && (static_cast<int>(n * 10.0f) + 3) % parkingLotFrequency != 0;
    _CityGrid[i] = lot ? CellCode::ParkingLot : CellCode::UptownBuilding;
  }
}

void CityGrid::MakeSquares() {
  for (int i = 0; i < citySize; ++i) {
    // The code is read when the loop arrives, so a cell already changed by an earlier square is
    // judged by its new code.
    if (IsBlockOrLot(_CityGrid[i])) CheckForSquareClearence(i);
  }
}

void CityGrid::MakeDoubleWides() {
  for (int i = 0; i < citySize; ++i) {
    if (IsBlockOrLot(_CityGrid[i])) CheckForDoubleWide(i);
  }
}

void CityGrid::DistrictPass() {
  for (int i = 0; i < citySize; ++i) {
    const int32_t code = _CityGrid[i];
    // Parking lots are passed over and keep their code, so they can still be listed afterwards.
    if (code != CellCode::UptownBuilding && code != CellCode::BlockCandidate) continue;
    switch (GetBiome(i)) {
      case District::Neighbourhood: _CityGrid[i] = CellCode::NeighbourhoodBuilding; break;
      case District::Midtown: _CityGrid[i] = CellCode::MidtownBuilding; break;
      case District::Downtown: _CityGrid[i] = CellCode::DowntownBuilding; break;
      // BuildingPass writes the uptown code whatever the district, so uptown buildings need no
      // change.
      default: break;
    }
  }
}

void CityGrid::WoodlandPass() {
  // With cutOff 0.4 and stepSize 0.1 the limits are about 0.6, 0.5 and 0.4: a value of 0.65 is
  // dense, 0.55 medium, 0.45 sparse, and 0.3 leaves the cell empty.
  const float band1 = cutOff + 2.0f * stepSize;
  const float band2 = cutOff + stepSize;
  const int w = cityWidth;
  const float* forestA = FieldFor(fields_.forestA, forestNoiseScale, NoiseOffset::Main);
  const float* forestB = FieldFor(fields_.forestB, forestNoiseScaleB, NoiseOffset::ForestB);
  for (int i = 0; i < citySize; ++i) {
    if (_CityGrid[i] != CellCode::Empty) continue;
    // Neighbours as they are now: lower cells may have just become woodland,
    // which lets a wood grow on across rows.
    const int32_t above = Inside(i + w) ? _CityGrid[i + w] : 0;
    // A neighbour beyond the first or last row counts as empty ground, so the border of the grid
    // does not hold woodland back.
    const int32_t below = Inside(i - w) ? _CityGrid[i - w] : 0;
    const int32_t right = i + 1 < citySize ? _CityGrid[i + 1] : 0;
    const int32_t left = i >= 2 ? _CityGrid[i - 1] : 0;
    // One building or road among these four neighbours is enough to keep the cell open, so trees
    // do not start right against them. Diagonal neighbours are not examined.
    if (!IsWoodlandNeighbourOk(above) || !IsWoodlandNeighbourOk(below) || !IsWoodlandNeighbourOk(right) ||
        !IsWoodlandNeighbourOk(left)) {
      continue;
    }
    const float f = forestA[i];
    const float g = forestB[i];
    // The second field picks only the kind; whether there is woodland at all, and how dense, comes
    // from the first.
    const bool kindB = g > 0.5f;
    if (f > band1) {
      _CityGrid[i] = kindB ? CellCode::WoodlandB1 : CellCode::WoodlandA1;
    } else if (f > band2) {
      _CityGrid[i] = kindB ? CellCode::WoodlandB2 : CellCode::WoodlandA2;
    } else if (f > cutOff) {
      _CityGrid[i] = kindB ? CellCode::WoodlandB3 : CellCode::WoodlandA3;
    }
  }
}

// ---------------------------------------------------------------------------
// Start, destination, quest and later destinations

void CityGrid::ChooseSpecialCells() {
  const int n = static_cast<int>(parkingList.size());
  if (n == 0) {
    engine::log_error("City has no parking lot: start, destination and quest cells left unchanged");
    return;
  }
  // Picks by position in the list. With 9 lots the start is entry 2, the destination entry 6 and
  // the quest entry 4. Every result is below n, but a short list can repeat a cell: with one lot
  // all three are the same.
  startingSpawnIndex = parkingList[static_cast<int>(static_cast<float>(n) * 0.25f)];
  destinationIndex = parkingList[static_cast<int>(static_cast<float>(n - 1) * 0.75f)];
  questIndex = parkingList[static_cast<int>(static_cast<float>(n - 1) * 0.5f)];
}

// Must run after ChooseSpecialCells, since it leaves out the start and destination chosen there.
// The quest cell stays in unless it is also one of those two, and a city with a single lot gets an
// empty list.
void CityGrid::MakeStorySpawnLocations() {
  storySpawnLocations.clear();
  for (int cell : parkingList) {
    if (cell != destinationIndex && cell != startingSpawnIndex) storySpawnLocations.push_back(cell);
  }
}

}  // namespace city
