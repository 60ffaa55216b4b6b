// The passes that turn raw road growth into a usable network and finish the
// grid: dead ends, island roads, intersections, the out-of-town lines,
// buildings without access, squares, double-wides, parking list and map.
#include <algorithm>
#include <cstring>

#include "city/grid/city_grid.h"
#include "city/grid/cell_noise.h"
#include "engine/log.h"

namespace city {

namespace {

struct CrawlStep {
  int column;
  int row;
};

// A dead end's rotation names the side of its one road neighbour; the crawl
// walks that way. Unknown rotations do not move.
CrawlStep CrawlStepFor(int rotValue) {
  switch (rotValue) {
    case 0: return {0, -1};
    case 90: return {-1, 0};
    case 180: return {0, 1};
    case 270:
    case -90: return {1, 0};
    default: return {0, 0};
  }
}

bool IsBuildingForAccess(int32_t code) {
  switch (code) {
    case CellCode::BlockCandidate:
    case CellCode::Square:
    case CellCode::DoubleWide:
    case CellCode::UptownBuilding:
    case CellCode::ParkingLot:
    case CellCode::Reserved: return true;
    default: return false;
  }
}

}  // namespace

void CityGrid::EraseDeadEnds() {
  struct DeadEnd {
    int cell;
    int rotation;
  };
  std::vector<DeadEnd> deadEnds;
  // Only cells with at most one road neighbour can be dead ends or isolated;
  // counting neighbours first keeps the full classification for those few.
  // (Emptying an isolated cell changes no later cell's type: it has no road
  // neighbour, and only cell 0, already visited, can see a cell that does not
  // see it back.)
  ForEachRoadCellWithAtMostNeighbours(1, [&](int i) {
    const glm::vec2 road = GetRoadType(i);
    const int type = static_cast<int>(road.x);
    if (type == RoadKind::DeadEnd) {
      deadEnds.push_back({i, static_cast<int>(road.y)});
    } else if (type == RoadKind::Isolated) {
      _CityGrid[i] = CellCode::Empty;  // later cells of this sweep already see it gone
    }
  });
  // The grid changes between the sweep and each crawl: a remembered dead end
  // may no longer be one when its turn comes, which the crawl tolerates.
  for (const DeadEnd& d : deadEnds) EraseDeadEndRoad(d.cell, d.rotation);
}

void CityGrid::EraseDeadEndRoad(int growPoint, int rotValue) {
  constexpr int kMaxSteps = 24;
  const CrawlStep step = CrawlStepFor(rotValue);
  if (step.column == 0 && step.row == 0) return;
  const int row = CellY(growPoint);
  const int column = CellX(growPoint);
  int erased[kMaxSteps];
  int erasedCount = 0;
  for (int s = 1; s <= kMaxSteps; ++s) {
    int cell;
    if (step.column != 0) {
      cell = growPoint + s * step.column;
      if (cell < 1 || cell >= citySize || CellY(cell) != row) continue;
    } else {
      cell = growPoint + s * step.row * cityWidth;
      if (CellX(cell) != column || cell < 1 || cell >= citySize) continue;
    }
    if (!IsRoadCode(_CityGrid[cell])) {
      engine::log_info(engine::cat("--ROAD CRAWL ERROR--  checkcell: ", cell, " | start cell: ", growPoint,
                                   " | xdir: ", step.column, "  yDir: ", step.row,
                                   " | checked value was: ", _CityGrid[cell], " || and rot value is ", rotValue));
      break;
    }
    if (static_cast<int>(GetRoadType(cell).x) != RoadKind::Straight) break;  // the junction or bend stays
    erased[erasedCount++] = cell;
  }
  for (int k = 0; k < erasedCount; ++k) _CityGrid[erased[k]] = CellCode::Empty;
  if (growPoint >= 0 && growPoint < citySize) _CityGrid[growPoint] = CellCode::Empty;
}

void CityGrid::CheckForIslandRoads() {
  ForEachRoadCellWithAtMostNeighbours(0, [&](int i) {
    if (static_cast<int>(GetRoadType(i).x) == RoadKind::Isolated) _CityGrid[i] = CellCode::Empty;
  });
}

void CityGrid::RefreshMajorIntersectionList() {
  _majorIntersections.clear();
  for (int i = 0; i < citySize; ++i) {
    if (_CityGrid[i] != CellCode::MajorIntersection) continue;
    const int type = static_cast<int>(GetRoadType(i).x);
    if (type == RoadKind::TJunction || type == RoadKind::Crossroads) {
      _majorIntersections.push_back(i);
    } else {
      _CityGrid[i] = CellCode::MainRoad;  // erosion left a bend or a straight: plain road now
    }
  }
}

void CityGrid::MakeOutOfTownRoads() {
  const int n = static_cast<int>(_majorIntersections.size());
  if (n == 0) {
    engine::log_error("No major intersection to lay the out-of-town roads through; lines left unchanged");
    return;
  }
  const int a = _majorIntersections[static_cast<int>(static_cast<float>(n) * 0.25f)];
  const int b = _majorIntersections[static_cast<int>(static_cast<float>(n) * 0.75f)];
  OutOfTownRoadLines& lines = outOfTownLines();
  lines.xRoadA = CellX(a);
  lines.yRoadA = CellY(a);
  lines.xRoadB = CellX(b);
  lines.yRoadB = CellY(b);
  for (int y = 0; y < cityHeight; ++y) {
    int32_t* row = _CityGrid.data() + static_cast<size_t>(y) * cityWidth;
    if (y == lines.yRoadA || y == lines.yRoadB) {
      for (int x = 0; x < cityWidth; ++x) row[x] = CellCode::MainRoad;
    } else {
      row[lines.xRoadA] = CellCode::MainRoad;
      row[lines.xRoadB] = CellCode::MainRoad;
    }
  }
}

void CityGrid::RemoveNonRoadBuildings() {
  const int w = cityWidth;
  int32_t* g = _CityGrid.data();
  const auto road = [](int32_t code) { return static_cast<uint32_t>(code - CellCode::MajorIntersection) <= 2u; };
  // Left and right by index: a row's first cell sees the previous row's last.
  const auto checked = [&](int i) {
    if (!IsBuildingForAccess(g[i])) return;
    const bool access = IsRoadCell(i + w) || IsRoadCell(i - w) || (i + 1 < citySize && IsRoadCode(g[i + 1])) ||
                        (i >= 2 && IsRoadCode(g[i - 1]));
    if (!access) g[i] = CellCode::Empty;
  };
  // Emptying a building changes no road, so the order of the sweep does not
  // matter, and away from the first and last rows every neighbour is inside.
  const int interiorBegin = std::min(citySize, w + 1);
  const int interiorEnd = std::max(interiorBegin, citySize - w);
  for (int i = 0; i < interiorBegin; ++i) checked(i);
  for (int i = interiorBegin; i < interiorEnd; ++i) {
    const int32_t code = g[i];
    const bool access = road(g[i + w]) | road(g[i - w]) | road(g[i + 1]) | road(g[i - 1]);
    g[i] = (IsBuildingForAccess(code) && !access) ? CellCode::Empty : code;
  }
  for (int i = interiorEnd; i < citySize; ++i) checked(i);
}

bool CityGrid::CheckForSquareClearence(int rootCell) {
  const int right = rootCell + 1;
  const int above = rootCell + cityWidth;
  const int aboveRight = rootCell + 1 + cityWidth;
  for (int j : {right, above, aboveRight}) {
    if (!Inside(j) || !IsOpenCode(_CityGrid[j])) return false;
  }
  // A root in the last column would wrap its right half into the next row.
  if (CellY(right) != CellY(rootCell) || CellX(above) != CellX(rootCell)) return false;
  _CityGrid[rootCell] = CellCode::Square;
  _CityGrid[right] = CellCode::Covered;
  _CityGrid[above] = CellCode::Covered;
  _CityGrid[aboveRight] = CellCode::Covered;
  return true;
}

bool CityGrid::CheckForDoubleWide(int rootCell) {
  // Both tests must pass and neither changes anything; the partner's code is
  // the cheaper one, so it goes first.
  const int partner = rootCell + cityWidth;
  if (!Inside(partner) || !IsOpenCode(_CityGrid[partner])) return false;
  const float n = Noise1(rootCell);
  if ((static_cast<int>(n * 10.0f) + 3) % doubleWideFrequency != 0) return false;
  // Always toward +z: the tile draws a double-wide unrotated.
  _CityGrid[rootCell] = CellCode::DoubleWide;
  _CityGrid[partner] = CellCode::Covered;
  return true;
}

void CityGrid::UpdateParkingList() {
  parkingList.clear();
  for (int i = 0; i < citySize; ++i) {
    if (_CityGrid[i] == CellCode::ParkingLot) parkingList.push_back(i);
  }
}

std::vector<uint8_t> CityGrid::MakeMapPixels() const {
  // One lookup per code instead of one colour conversion per cell.
  MapPixel lut[CellCode::Count + 1];
  for (int c = -1; c < CellCode::Count; ++c) lut[c + 1] = MapColorOf(c, cellColors);
  std::vector<uint8_t> pixels(static_cast<size_t>(citySize) * 4);
  for (int i = 0; i < citySize; ++i) {
    const int32_t code = _CityGrid[i];
    const MapPixel p = (code >= -1 && code < CellCode::Count) ? lut[code + 1] : MapColorOf(code, cellColors);
    std::memcpy(&pixels[static_cast<size_t>(i) * 4], &p, 4);
  }
  return pixels;
}

}  // namespace city
