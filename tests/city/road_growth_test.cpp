// Major intersections, main-road arms, their placement rules and side streets.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "city/grid/city_grid.h"
#include "tests/city/grid_picture.h"

using citytest::Cell;
using citytest::Picture;
using citytest::SetPicture;
using citytest::Show;

namespace {

float ArmNoise(const city::CityGrid& g, int listPosition) { return g.CellNoiseAt(g.randomVal1, 9999.0f, listPosition); }

// The first seed from `from` whose arm noise at list positions 0 .. count-1
// all satisfy pred: the arm length is chosen by the noise, so tests pick the
// seed that gives the length they need.
template <class Pred>
int SeedWhere(city::CityGrid& g, int count, Pred pred, int from = 999) {
  for (int seed = from; seed < 99999; ++seed) {
    g.randomSeed = seed;
    bool all = true;
    for (int k = 0; k < count && all; ++k) all = pred(ArmNoise(g, k));
    if (all) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return -1;
}

void RandomFill(city::CityGrid& g, int width, int height, uint32_t seed, double density) {
  g.ResetGrid(width, height);
  std::mt19937 rng(seed);
  std::bernoulli_distribution on(density);
  for (int i = 0; i < g.citySize; ++i) g._CityGrid[i] = on(rng) ? city::CellCode::BlockCandidate : city::CellCode::Empty;
}

TEST(MajorIntersections, GreedyChoiceOnTheLatticeKeepsTheDistance) {
  // The plain definition: every code-1 cell in index order, on the lattice,
  // at least intersectionDensity from every intersection chosen so far.
  for (const float density : {0.0f, 1.0f, 2.5f, 5.0f, 7.3f, 40.0f}) {
    for (const int spacing : {1, 2, 3}) {
      city::CityGrid g;
      RandomFill(g, 61, 37, 7u + static_cast<uint32_t>(spacing), 0.5);
      g.intersectionDensity = density;
      g.streetSpacing = spacing;
      city::CityGrid expected = g;
      std::vector<int> chosen;
      for (int i = 0; i < expected.citySize; ++i) {
        const int x = i % 61, y = i / 61;
        if (expected._CityGrid[i] != 1 || x % spacing != 0 || y % spacing != 0) continue;
        bool far = true;
        for (int c : chosen) {
          const float dx = static_cast<float>(c % 61 - x), dy = static_cast<float>(c / 61 - y);
          if (std::sqrt(dx * dx + dy * dy) < density) far = false;
        }
        if (!far) continue;
        chosen.push_back(i);
        expected._CityGrid[i] = 2;
      }
      g.FindMajorIntersections();
      EXPECT_EQ(g._majorIntersections, chosen) << "density " << density << " spacing " << spacing;
      EXPECT_EQ(g._CityGrid, expected._CityGrid) << "density " << density << " spacing " << spacing;
    }
  }
}

TEST(MajorIntersections, AnEntryAlreadyListedAlsoKeepsOthersAway) {
  city::CityGrid g;
  SetPicture(g, {"######", "######", "######", "######"});
  g.intersectionDensity = 3.0f;
  g.streetSpacing = 1;
  g._majorIntersections = {Cell(g, 1, 1)};
  g.FindMajorIntersections();
  for (size_t k = 1; k < g._majorIntersections.size(); ++k) {
    const int c = g._majorIntersections[k];
    EXPECT_GE(std::hypot(g.CellX(c) - 1.0, g.CellY(c) - 1.0), 3.0) << c;
  }
  // The greedy choice takes the lowest index far enough from (1, 1): (4, 0).
  EXPECT_EQ(g._majorIntersections[1], Cell(g, 4, 0));
}

TEST(RoadPlacement, VerticalAndHorizontalStepsAreNotMirrorImages) {
  city::CityGrid g;
  SetPicture(g, {
                    ".......",
                    "...B...",
                    "...X.B.",
                    ".......",
                });
  g._majorIntersections = {Cell(g, 3, 1)};
  const int buildingAbove = Cell(g, 3, 2), buildingRight = Cell(g, 5, 1);

  // An occupied cell: the vertical step goes on over it, the horizontal one stops.
  EXPECT_FALSE(g.TryToPlaceRoadUpDown(buildingAbove, 0));
  EXPECT_TRUE(g.TryToPlaceRoadLeftRight(buildingRight, 0));
  EXPECT_EQ(g._CityGrid[buildingAbove], city::CellCode::UptownBuilding);
  EXPECT_EQ(g._CityGrid[buildingRight], city::CellCode::UptownBuilding);

  // Outside the grid (index 0 included) both go on.
  for (int outside : {0, -5, g.citySize, g.citySize + 9}) {
    EXPECT_FALSE(g.TryToPlaceRoadUpDown(outside, 0)) << outside;
    EXPECT_FALSE(g.TryToPlaceRoadLeftRight(outside, 0)) << outside;
  }
  // A horizontal step outside the intersection's row goes on and places nothing.
  EXPECT_FALSE(g.TryToPlaceRoadLeftRight(Cell(g, 1, 0), 0));
  EXPECT_EQ(g._CityGrid[Cell(g, 1, 0)], city::CellCode::Empty);

  // Placing on open ground writes main road; each stops next to a parallel road.
  EXPECT_FALSE(g.TryToPlaceRoadUpDown(Cell(g, 1, 3), 0));
  EXPECT_EQ(g._CityGrid[Cell(g, 1, 3)], city::CellCode::MainRoad);
  EXPECT_TRUE(g.TryToPlaceRoadUpDown(Cell(g, 2, 3), 0)) << "left neighbour is main road";
  EXPECT_FALSE(g.TryToPlaceRoadLeftRight(Cell(g, 1, 1), 0));
  EXPECT_EQ(g._CityGrid[Cell(g, 1, 1)], city::CellCode::MainRoad);
  g._CityGrid[Cell(g, 2, 0)] = city::CellCode::MainRoad;
  EXPECT_TRUE(g.TryToPlaceRoadLeftRight(Cell(g, 2, 1), 0)) << "cell below is main road";
  // Index 0 is never a neighbour, not even as the cell below.
  g._CityGrid[0] = city::CellCode::MainRoad;
  EXPECT_FALSE(g.TryToPlaceRoadLeftRight(Cell(g, 0, 1), 0));
}

TEST(RoadPlacement, OnlyMainRoadInTheSameRowOrColumnStopsAnArm) {
  city::CityGrid g;
  SetPicture(g, {
                    "....",
                    "X.s.",
                    "...=",
                    "...=",
                });
  EXPECT_FALSE(g.CheckAroundRoad(true, Cell(g, 1, 2))) << "2 and 4 beside it do not count";
  EXPECT_TRUE(g.CheckAroundRoad(false, Cell(g, 3, 2))) << "main road below";
  EXPECT_FALSE(g.CheckAroundRoad(true, Cell(g, 0, 1))) << "the previous row's last cell is no left neighbour";
  g._CityGrid[Cell(g, 3, 1)] = city::CellCode::SideStreet;
  EXPECT_FALSE(g.CheckAroundRoad(false, Cell(g, 3, 2))) << "side street below: not 3";
}

TEST(RoadPlacement, IntersectionDistanceIgnoresTheArmsOwnIntersection) {
  city::CityGrid g;
  g.ResetGrid(12, 12);
  g._majorIntersections = {Cell(g, 2, 2), Cell(g, 8, 2)};
  EXPECT_FALSE(g.CheckForIntersections(Cell(g, 3, 2), 3.0f, 0)) << "own intersection at 1";
  EXPECT_TRUE(g.CheckForIntersections(Cell(g, 3, 2), 3.0f, 1)) << "the other one at 1";
  EXPECT_FALSE(g.CheckForIntersections(Cell(g, 5, 2), 3.0f, 0)) << "exactly 3 away is not closer than 3";
  EXPECT_TRUE(g.CheckForIntersections(Cell(g, 6, 2), 3.0f, 0));
  EXPECT_FALSE(g.CheckForIntersections(Cell(g, 8, 2), 0.0f, 0)) << "radius 0 never stops";
}

// List position 0 samples the noise at cell 0, a lattice point of the noise
// for every seed and scale, where it is exactly 0.5: the first intersection's
// arms are always int(mainRoadLength * 0.6) long. These tests set the arm
// length through mainRoadLength with one intersection at position 0.
TEST(MainRoads, TheFirstIntersectionsArmNoiseIsAlwaysOneHalf) {
  city::CityGrid g;
  for (int seed : {999, 5000, 99998}) {
    g.randomSeed = seed;
    g.ResetGrid(41, 41);
    EXPECT_EQ(ArmNoise(g, 0), 0.5f) << seed;
  }
}

TEST(MainRoads, VerticalArmsRunOverBlocksAndHorizontalArmsHaltThere) {
  city::CityGrid g;
  g.randomSeed = 12345;
  g.mainRoadLength = 25;  // int(25 * 0.6) = 15-cell arms
  g.ResetGrid(41, 41);
  const int c = Cell(g, 20, 20);
  g._CityGrid[c] = city::CellCode::MajorIntersection;
  g._majorIntersections = {c};
  g._CityGrid[Cell(g, 20, 25)] = city::CellCode::UptownBuilding;
  g._CityGrid[Cell(g, 25, 20)] = city::CellCode::UptownBuilding;
  g.GrowMainRoads();

  for (int j = 1; j <= 15; ++j) {
    const int expectUp = j == 5 ? city::CellCode::UptownBuilding : city::CellCode::MainRoad;
    EXPECT_EQ(g._CityGrid[Cell(g, 20, 20 + j)], expectUp) << "up " << j;
    EXPECT_EQ(g._CityGrid[Cell(g, 20, 20 - j)], city::CellCode::MainRoad) << "down " << j;
    EXPECT_EQ(g._CityGrid[Cell(g, 20 - j, 20)], city::CellCode::MainRoad) << "left " << j;
    const int expectRight = j < 5 ? city::CellCode::MainRoad : (j == 5 ? city::CellCode::UptownBuilding : city::CellCode::Empty);
    EXPECT_EQ(g._CityGrid[Cell(g, 20 + j, 20)], expectRight) << "right " << j;
  }
  EXPECT_EQ(g._CityGrid[Cell(g, 20, 36)], city::CellCode::Empty) << "an arm is at most its length long";
  EXPECT_EQ(g._CityGrid[Cell(g, 4, 20)], city::CellCode::Empty);
}

TEST(MainRoads, ArmsBranchOnTheLatticeAtHalfLength) {
  struct Case {
    const char* name;
    int mainRoadLength;  // arms are int(0.6 x this) long here
    int length, branchStep;
    int spacing;
    bool branches;
  } cases[] = {
      {"15 cells: step 7 is off the lattice", 25, 15, 7, 2, false},
      {"9 cells: step 4", 15, 9, 4, 2, true},
      {"4 cells: step 2", 7, 4, 2, 2, true},
      {"9 cells on a lattice of 3: step 4 is off it", 15, 9, 4, 3, false},
  };
  for (const Case& k : cases) {
    city::CityGrid g;
    g.randomSeed = 8086;
    g.mainRoadLength = k.mainRoadLength;
    g.streetSpacing = k.spacing;
    g.ResetGrid(61, 61);
    const int c = Cell(g, 30, 30);
    g._CityGrid[c] = city::CellCode::MajorIntersection;
    g._majorIntersections = {c};
    g.GrowMainRoads();
    SCOPED_TRACE(k.name);
    EXPECT_EQ(g._CityGrid[Cell(g, 30, 30 + k.length)], city::CellCode::MainRoad);
    EXPECT_EQ(g._CityGrid[Cell(g, 30, 31 + k.length)], city::CellCode::Empty);

    // The up arm's branch: a side street along the row at the branch step,
    // toward +x since the arm noise (0.5) is not above 0.5. (The side streets
    // of the left and right arms run along the columns branchStep away, so
    // those two cells of the row are not checked.)
    const int branch = Cell(g, 30, 30 + k.branchStep);
    const int length = static_cast<int>((g.CellNoiseAt(g.randomVal1, 9999.0f, branch) + 0.5f) * 10.0f);
    for (int s = 1; s < 12; ++s) {
      if (s != k.branchStep) {
        const int expected = (k.branches && s < length) ? city::CellCode::SideStreet : city::CellCode::Empty;
        EXPECT_EQ(g._CityGrid[branch + s], expected) << "step " << s << Show(Picture(g));
      }
      if (s < k.branchStep) {
        EXPECT_EQ(g._CityGrid[branch - s], city::CellCode::Empty) << "step " << s;
      }
    }
    int streets = 0;
    for (int v : g._CityGrid) streets += v == city::CellCode::SideStreet;
    EXPECT_EQ(streets > 0, k.branches);
  }
}

TEST(MainRoads, StoppingDistanceHaltsVerticalArmsAndGapsHorizontalOnes) {
  city::CityGrid g;
  g.ResetGrid(35, 35);
  g.mainRoadLength = 9;  // 5-cell arms for arm noise 0.3 .. 0.6 (position 0 has 0.5)
  g.randomSeed = SeedWhere(g, 2, [](float n) { return n >= 0.3f && n < 0.6f; });
  g.streetSpacing = 7;  // branch steps off the lattice: no side streets here
  g.roadStopDist = 3.0f;
  const int a = Cell(g, 14, 14), b = Cell(g, 16, 16);
  g._CityGrid[a] = g._CityGrid[b] = city::CellCode::MajorIntersection;
  g._majorIntersections = {a, b};
  g.GrowMainRoads();

  std::set<std::pair<int, int>> roads = {{14, 14}, {16, 16}};
  // A: up stops at once (the first cell is 2.2 from B); down and left run
  // free; right skips the four cells near B and places the fifth.
  for (int j = 1; j <= 5; ++j) roads.insert({14, 14 - j}), roads.insert({14 - j, 14});
  roads.insert({19, 14});
  // B: down stops at once; left skips four and places (11, 16); up and right run free.
  for (int j = 1; j <= 5; ++j) roads.insert({16, 16 + j}), roads.insert({16 + j, 16});
  roads.insert({11, 16});
  for (int y = 0; y < 35; ++y) {
    for (int x = 0; x < 35; ++x) {
      const int code = g._CityGrid[Cell(g, x, y)];
      EXPECT_EQ(city::IsRoadCode(code), roads.count({x, y}) == 1) << x << "," << y << Show(Picture(g));
    }
  }
}

TEST(MainRoads, GrowthEqualsTheArmByArmDefinition) {
  // Replays step 5 with the public steps (which test distances one by one)
  // on a realistic grid, so the faster growth is checked against the rules.
  for (const float stop : {0.0f, 2.0f, 3.0f, 4.5f}) {
    city::CityGrid g;
    RandomFill(g, 90, 70, 99u, 0.55);
    g.randomSeed = 31337;
    g.roadStopDist = stop;
    g.FindMajorIntersections();
    city::CityGrid ref = g;

    const int w = ref.cityWidth;
    const auto lattice = [&](int cell) {
      return ref.CellX(cell) % ref.streetSpacing == 0 && ref.CellY(cell) % ref.streetSpacing == 0;
    };
    for (int k = 0; k < static_cast<int>(ref._majorIntersections.size()); ++k) {
      const int c = ref._majorIntersections[k];
      const float n = ArmNoise(ref, k);
      int len = ref.mainRoadLength;
      if (n < 0.6f) len = static_cast<int>(ref.mainRoadLength * 0.6f);
      if (n < 0.3f) len = static_cast<int>(ref.mainRoadLength * 0.3f);
      const int h = len / 2;
      for (int j = 1; j <= len; ++j) {
        if (ref.TryToPlaceRoadUpDown(c + j * w, k)) break;
        if (j == h && lattice(c + j * w)) ref.GrowRoadFromPoint(n > 0.5f ? -1 : 1, 0, c + j * w);
      }
      for (int j = 1; j <= len; ++j) {
        if (ref.TryToPlaceRoadUpDown(c - j * w, k)) break;
        if (j == h && lattice(c - j * w)) ref.GrowRoadFromPoint(n < 0.5f ? -1 : 1, 0, c - j * w);
      }
      for (int j = 1; j <= len; ++j) {
        if (ref.TryToPlaceRoadLeftRight(c - j, k)) break;
        if (j == h && lattice(c - j)) ref.GrowRoadFromPoint(0, n < 0.5f ? -1 : 1, c - j);
      }
      for (int j = 1; j <= len; ++j) {
        if (ref.TryToPlaceRoadLeftRight(c + j, k)) break;
        if (j == h && lattice(c + j)) ref.GrowRoadFromPoint(0, n > 0.5f ? -1 : 1, c + j);
      }
    }
    g.GrowMainRoads();
    EXPECT_EQ(g._CityGrid, ref._CityGrid) << "roadStopDist " << stop;
    int roads = 0;
    for (int v : g._CityGrid) roads += city::IsRoadCode(v);
    EXPECT_GT(roads, g.citySize / 10) << "the replay should exercise real growth";
  }
}

TEST(SideStreets, GrowFromTheirPointUntilTheyMeetARoad) {
  city::CityGrid g;
  g.randomSeed = 5150;
  SetPicture(g, {
                    "....................",
                    "....................",
                    "..........#B=.......",
                    "....................",
                });
  const int from = Cell(g, 9, 1);
  const int length = static_cast<int>((g.CellNoiseAt(g.randomVal1, 9999.0f, from) + 0.5f) * 10.0f);
  ASSERT_GE(length, 4) << "the street must be long enough to reach the road";
  g.GrowRoadFromPoint(7, 0, from);  // directions are clamped to -1 .. 1
  EXPECT_EQ(g._CityGrid[Cell(g, 10, 1)], city::CellCode::SideStreet) << "a block candidate becomes street";
  EXPECT_EQ(g._CityGrid[Cell(g, 11, 1)], city::CellCode::UptownBuilding) << "other codes are passed over";
  EXPECT_EQ(g._CityGrid[Cell(g, 12, 1)], city::CellCode::MainRoad);
  EXPECT_EQ(g._CityGrid[Cell(g, 13, 1)], city::CellCode::Empty) << "the street ends at the road";
  EXPECT_EQ(g._CityGrid[from], city::CellCode::Empty) << "the grow point itself is not written";

  // A street does not leave its row: from near the right edge it stops there.
  SetPicture(g, {"..........", "..........", ".........."});
  const int edge = Cell(g, 7, 1);
  const int n = static_cast<int>((g.CellNoiseAt(g.randomVal1, 9999.0f, edge) + 0.5f) * 10.0f);
  g.GrowRoadFromPoint(1, 0, edge);
  for (int s = 1; s < n && 7 + s < 10; ++s) EXPECT_EQ(g._CityGrid[edge + s], city::CellCode::SideStreet) << s;
  EXPECT_EQ(g._CityGrid[Cell(g, 0, 2)], city::CellCode::Empty) << "no wrap into the next row";

  // Vertically it runs along the column.
  SetPicture(g, {"...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...", "...",
                 "...", "...", "..."});
  const int bottom = Cell(g, 1, 0);
  const int up = static_cast<int>((g.CellNoiseAt(g.randomVal1, 9999.0f, bottom) + 0.5f) * 10.0f);
  g.GrowRoadFromPoint(0, 1, bottom);
  for (int s = 1; s < 17; ++s) {
    EXPECT_EQ(g._CityGrid[Cell(g, 1, s)], s < up ? city::CellCode::SideStreet : city::CellCode::Empty) << s;
  }
}

}  // namespace
