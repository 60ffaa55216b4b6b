// The city's grid of cell codes and every pass that builds it from one seed,
// without engine objects: the city maker runs these, the map tool and tests too.
// Main thread (or one thread per grid); one generation at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "city/grid/cell_codes.h"
#include "city/grid/cell_colors.h"
#include "city/grid/out_of_town_road_lines.h"

namespace engine {
class Random;
}

namespace city {

// How one generation attempt ended.
enum class CityGenerationResult {
  Ok,
  NoMajorIntersection,  // the out-of-town lines need at least one
  NoParkingLot,         // start, destination and quest are parking lots
  InvalidSettings,      // a size or divisor below 1; no seed can help
};

class CityGrid {
 public:
  CityGrid() = default;
  CityGrid(const CityGrid&) = default;
  CityGrid& operator=(const CityGrid&) = default;
  virtual ~CityGrid() = default;

  // ---- Settings (object defaults; the scene may override any of them) ----
  int randomSeed = 111;
  int cityWidth = 400;   // cells; a divisor, at least 1
  int cityHeight = 200;  // cells
  float cityIntersectThreshold = 0.5f;  // fill noise above this makes a block candidate
  std::vector<glm::vec4> cellColors = DefaultCellColors();  // map colour per cell code
  float randomVal1 = 0.2f;  // noise scale: fill, roads, double-wides
  float randomVal2 = 0.8f;  // noise scale: buildings and tiles
  float randomVal3 = 0.1f;  // noise scale: edge erosion
  float intersectionDensity = 5.0f;  // minimum distance between major intersections, cells
  float roadStopDist = 0.0f;  // a main road keeps this far (cells) from other major intersections
  int mainRoadLength = 15;    // longest main-road arm, cells
  int streetSpacing = 2;      // lattice pitch of intersections and branch points; at least 1
  int doubleWideFrequency = 3;  // at least 1
  int parkingLotFrequency = 2;  // at least 1
  float beachEdgeStart = 0.2f;  // beach band depth, fraction of the grid size
  float waterEdgeStart = 0.1f;  // water band depth, fraction of the grid size
  float biomeNoiseA = 0.1f;
  float biomeNoiseB = 0.045f;
  float forestNoiseScale = 0.1f;
  float forestNoiseScaleB = 0.1f;
  bool erodeEdges = false;
  bool erodeDeadEndRoads = false;
  bool useBiomes = false;
  int deadEndRecursions = 3;  // dead-end erosion passes
  float cutOff = 0.4f;        // woodland noise bands start here ...
  float stepSize = 0.1f;      // ... and are this wide
  // A generation that yields no major intersection or no parking lot draws a
  // new seed (from a source seeded by the failed one, so a seed still names one
  // city) and tries again, at most this many extra times.
  int seedRetries = 10;

  // ---- State ----
  int citySize = 0;  // cityWidth x cityHeight, recomputed at every generation
  std::vector<int32_t> _CityGrid;
  std::vector<int> _majorIntersections;  // cell indices
  std::vector<int> parkingList;          // every parking-lot cell, in index order
  int startingSpawnIndex = 0;
  int destinationIndex = 0;
  int questIndex = 0;
  std::vector<int> storySpawnLocations;  // parking lots left for later destinations

  // Where the out-of-town road lines live: the grid's own unless a subclass
  // keeps them elsewhere (the city maker keeps them on the outer ring).
  OutOfTownRoadLines& outOfTownLines() {
    OutOfTownRoadLines* ext = ExternalOutOfTownLines();
    return ext ? *ext : ownLines_;
  }
  const OutOfTownRoadLines& outOfTownLines() const {
    const OutOfTownRoadLines* ext = ExternalOutOfTownLines();
    return ext ? *ext : ownLines_;
  }

  // ---- Size ----
  // The most cells a generation accepts: the grid and its noise fields take
  // about 32 bytes a cell, so this keeps one generation near 2 GiB.
  static constexpr int64_t kMaxCells = int64_t{64} * 1024 * 1024;
  // Rows the road walks may step past the first or last row (main-road arms up
  // to mainRoadLength, side streets up to 16, dead-end crawls 24): cell
  // indices that far outside must still fit an int.
  int ReachRows() const { return std::max(mainRoadLength, 32); }
  // Empty when width x height can be generated; otherwise why not (a size
  // below 1, more than kMaxCells, or indices the walks reach beyond an int).
  std::string SizeProblem() const;
  // cityWidth x cityHeight when the size is usable, else 0 (never an overflow).
  int UsableCitySize() const { return SizeProblem().empty() ? cityWidth * cityHeight : 0; }

  // ---- Seeds and whole generations ----
  // A fresh seed: uniform in 999 .. 99998.
  static int DrawSeed(engine::Random& random);
  // The grid passes of one generation (fill through the special cells and the
  // story locations), retrying with new seeds when the seed yields no major
  // intersection or no parking lot; `randomSeed` ends as the seed that was
  // used. False, with the error logged, when every attempt failed.
  bool GenerateGrid();
  // One attempt with the current seed and settings.
  CityGenerationResult GenerateOnce();

  // The finished city a generation replaces: the seed and size it was made
  // with, its grid, lists, special cells and out-of-town lines. Taking it
  // leaves the grid empty; putting it back undoes a generation that failed.
  struct CityState {
    int randomSeed = 0;
    int cityWidth = 0;
    int cityHeight = 0;
    int citySize = 0;
    std::vector<int32_t> grid;
    std::vector<int> majorIntersections;
    std::vector<int> parkingList;
    int startingSpawnIndex = 0;
    int destinationIndex = 0;
    int questIndex = 0;
    std::vector<int> storySpawnLocations;
    OutOfTownRoadLines lines;
  };
  CityState TakeCityState();
  void RestoreCityState(CityState&& state);

  // ---- Cell geometry ----
  int CellX(int i) const { return i % cityWidth; }
  int CellY(int i) const { return i / cityWidth; }
  int CellIndex(int x, int y) const { return y * cityWidth + x; }
  // Index 0 is never a neighbour: inside means 1 <= j < citySize.
  bool Inside(int j) const { return j >= 1 && j < citySize; }
  bool IsRoadCell(int j) const { return Inside(j) && IsRoadCode(_CityGrid[j]); }
  // Sets the size and clears the grid to empty ground (hand-made grids, tests).
  void ResetGrid(int width, int height);

  // ---- Queries ----
  // (type, rotation in degrees) of a cell by its road neighbours, with the
  // border exception for the out-of-town lines. Callers truncate both.
  glm::vec2 GetRoadType(int myIndex) const;
  // District 0..3 of a cell from the two district noise fields.
  int GetBiome(int whichCell) const;
  // N(s, k, i) with this grid's seed and width.
  float CellNoiseAt(float scale, float offset, int cellIndex) const;

  // ---- Road growth ----
  void FindMajorIntersections();
  // Main roads from every major intersection: four arms with side streets.
  void GrowMainRoads();
  void GrowRoadFromPoint(int xDir, int yDir, int growPoint);
  // Placement of one main-road cell; true means the arm stops.
  bool TryToPlaceRoadUpDown(int checkCell, int i);
  bool TryToPlaceRoadLeftRight(int checkCell, int i);
  bool CheckAroundRoad(bool upOrDown, int cell) const;
  bool CheckForIntersections(int checkCell, float checkRadius, int ignoreIntersection) const;

  // ---- Fill, edges and buildings ----
  void FillGrid();
  // The edge test for band fraction e (beach or water).
  bool EdgeTest(int i, float bandFraction) const;
  void ErodeEdges();
  void BuildingPass();
  void ClearWater();
  void MakeSquares();
  void MakeDoubleWides();
  void DistrictPass();
  void WoodlandPass();
  // Start, destination and quest from the parking list (which must not be empty).
  void ChooseSpecialCells();
  void MakeStorySpawnLocations();

  // ---- Road network clean-up and finishing ----
  void EraseDeadEnds();
  void EraseDeadEndRoad(int growPoint, int rotValue);
  void CheckForIslandRoads();
  void RefreshMajorIntersectionList();
  // Needs at least one major intersection.
  void MakeOutOfTownRoads();
  void RemoveNonRoadBuildings();
  bool CheckForSquareClearence(int rootCell);
  bool CheckForDoubleWide(int rootCell);
  void UpdateParkingList();
  // The map as RGBA bytes, cityWidth x cityHeight, pixel i = cell i (row 0
  // first, which is the bottom of the map).
  std::vector<uint8_t> MakeMapPixels() const;

 protected:
  // The lines' home outside the grid, or nullptr for the grid's own.
  virtual OutOfTownRoadLines* ExternalOutOfTownLines() const { return nullptr; }

 private:
  // Noise fields of one generation, computed ahead because every pass that
  // reads noise reads it for most cells.
  struct NoiseFields {
    std::vector<float> main1;   // N(randomVal1, 9999)
    std::vector<float> main2;   // N(randomVal2, 9999)
    std::vector<float> main3;   // N(randomVal3, 9999)
    std::vector<float> forestA; // N(forestNoiseScale, 9999)
    std::vector<float> forestB; // N(forestNoiseScaleB, 9939)
    std::vector<float> districtA;
    std::vector<float> districtB;
  };
  void ComputeNoiseFields();
  // Cached value while a generation runs, else computed.
  float FieldNoise(const std::vector<float>& field, float scale, float offset, int i) const {
    if (fieldsReady_ && i >= 0 && i < static_cast<int>(field.size())) return field[i];
    return CellNoiseAt(scale, offset, i);
  }
  float Noise1(int i) const { return FieldNoise(fields_.main1, randomVal1, 9999.0f, i); }
  // A whole field for a sweep: the cached one while a generation runs, else
  // computed now into `store` (a pass called on its own, as tests do).
  const float* FieldFor(std::vector<float>& store, float scale, float offset);

  // For the main-road step: per cell, how many major intersections lie closer
  // than roadStopDist (0, 1 or "2 or more") and the list position of the
  // first; the list does not change during that step, so the distance test of
  // every placed cell becomes a lookup.
  struct StopMap {
    float radius = 0.0f;
    std::vector<uint8_t> count;
    std::vector<int> first;
  };
  // False when the marks would cost more than scanning (a huge radius).
  bool BuildStopMap(float radius);
  bool AnyIntersectionWithin(int x, int y, float radius, int ignorePosition) const;

  // Calls fn(i), in index order, for each road cell with at most maxRoadNeighbours
  // road neighbours (counted as GetRoadType counts them). fn may change the
  // cell it is given.
  template <class Fn>
  void ForEachRoadCellWithAtMostNeighbours(int maxRoadNeighbours, Fn&& fn);

  // Seed and size of the grid in place (the settings may since have changed).
  struct Made {
    int seed = 0;
    int width = 0;
    int height = 0;
  };
  Made made_;
  NoiseFields fields_;
  bool fieldsReady_ = false;
  StopMap stop_;
  bool stopMapReady_ = false;
  OutOfTownRoadLines ownLines_;
};

template <class Fn>
void CityGrid::ForEachRoadCellWithAtMostNeighbours(int maxRoadNeighbours, Fn&& fn) {
  const int w = cityWidth;
  const auto road = [](int32_t code) { return static_cast<uint32_t>(code - CellCode::MajorIntersection) <= 2u; };
  const auto count = [&](int i) {
    return int(IsRoadCell(i + w)) + int(IsRoadCell(i - w)) + int(IsRoadCell(i + 1)) + int(IsRoadCell(i - 1));
  };
  // Away from the first and last rows every neighbour is inside the grid.
  const int interiorBegin = citySize < w + 1 ? citySize : w + 1;
  const int interiorEnd = citySize - w > interiorBegin ? citySize - w : interiorBegin;
  for (int i = 0; i < interiorBegin; ++i) {
    if (road(_CityGrid[i]) && count(i) <= maxRoadNeighbours) fn(i);
  }
  for (int i = interiorBegin; i < interiorEnd; ++i) {
    const int32_t* g = _CityGrid.data();
    const int n = int(road(g[i + w])) + int(road(g[i - w])) + int(road(g[i + 1])) + int(road(g[i - 1]));
    if (road(g[i]) & (n <= maxRoadNeighbours)) fn(i);
  }
  for (int i = interiorEnd; i < citySize; ++i) {
    if (road(_CityGrid[i]) && count(i) <= maxRoadNeighbours) fn(i);
  }
}

}  // namespace city
