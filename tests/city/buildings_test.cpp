// Buildings and lots, access to roads, squares, double-wides, woodland, the
// parking list with the special cells, and the map colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "city/grid/city_grid.h"
#include "tests/city/grid_picture.h"

using citytest::Cell;
using citytest::Picture;
using citytest::SetPicture;
using citytest::Show;

namespace {

TEST(BuildingPass, EveryOpenCellBecomesABuildingOrALot) {
  for (const int frequency : {1, 2, 3}) {
    city::CityGrid g;
    g.randomSeed = 2024;
    g.randomVal2 = 0.35f;  // a broad field so that low values occur on a small grid
    g.parkingLotFrequency = frequency;
    g.ResetGrid(80, 60);
    std::mt19937 rng(5);
    for (int i = 0; i < g.citySize; ++i) g._CityGrid[i] = static_cast<int32_t>(rng() % 5);  // 0 .. 4
    const city::CityGrid before = g;
    g.BuildingPass();
    int lots = 0;
    for (int i = 0; i < g.citySize; ++i) {
      const int was = before._CityGrid[i];
      if (was > 1) {
        EXPECT_EQ(g._CityGrid[i], was) << "roads are left alone";
        continue;
      }
      const float n = g.CellNoiseAt(g.randomVal2, 9999.0f, i);
      const bool lot = n < 0.2f && (static_cast<int>(n * 10.0f) + 3) % frequency != 0;
      EXPECT_EQ(g._CityGrid[i], lot ? city::CellCode::ParkingLot : city::CellCode::UptownBuilding) << i << " n=" << n;
      lots += lot;
    }
    if (frequency == 1) {
      EXPECT_EQ(lots, 0) << "every value divides by 1: no lots";
    }
    if (frequency == 2) {
      EXPECT_GT(lots, 0) << "the test grid should hold some lots";
    }
  }
}

TEST(BuildingAccess, BuildingsWithoutARoadNeighbourBecomeEmpty) {
  city::CityGrid g;
  SetPicture(g, {
                    ".B.B.P",
                    "Q=D..R",
                    "#..~ab",
                    "BnmdF.",
                });
  g.RemoveNonRoadBuildings();
  // Kept: the three next to the road at (1, 2). Row 2's last cell (5, 2)
  // touches (0, 3) only by index wrap, which is not a road; (0, 1) has cell 0
  // below it, which never counts. Woodland, district buildings and covered
  // cells are not this rule's business.
  EXPECT_EQ(Picture(g), (std::vector<std::string>{".B....", "Q=D...", "...~ab", ".nmdF."})) << Show(Picture(g));

  // The wrap does count when the far side is a road.
  SetPicture(g, {"=.....", "....BB", "......"});
  g.RemoveNonRoadBuildings();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"=.....", ".....B", "......"}));
}

TEST(BuildingAccess, MatchesTheRuleOnALargeRandomGrid) {
  city::CityGrid g;
  g.ResetGrid(57, 41);
  std::mt19937 rng(11);
  const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 46, -1};
  for (int i = 0; i < g.citySize; ++i) g._CityGrid[i] = codes[rng() % 13];
  const city::CityGrid before = g;
  g.RemoveNonRoadBuildings();
  const auto road = [&](int j) { return j >= 1 && j < before.citySize && city::IsRoadCode(before._CityGrid[j]); };
  for (int i = 0; i < g.citySize; ++i) {
    const int c = before._CityGrid[i];
    const bool building = c == 1 || (c >= 5 && c <= 9);
    const bool access = road(i + 57) || road(i - 57) || road(i + 1) || road(i - 1);
    EXPECT_EQ(g._CityGrid[i], building && !access ? 0 : c) << i;
  }
}

TEST(Squares, NeedThreeOpenCellsTowardUpperRightInTheSameRow) {
  city::CityGrid g;
  SetPicture(g, {
                    "......",
                    ".B.#..",
                    "B..P.B",
                    "======",
                });
  EXPECT_TRUE(g.CheckForSquareClearence(Cell(g, 3, 1))) << "block candidates count as open";
  EXPECT_FALSE(g.CheckForSquareClearence(Cell(g, 0, 1))) << "a building above-right";
  EXPECT_FALSE(g.CheckForSquareClearence(Cell(g, 5, 1))) << "a root in the last column never becomes a square";
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"......", ".B.~~.", "B..Q~B", "======"})) << Show(Picture(g));
}

TEST(Squares, ThePassRootsThemInIndexOrder) {
  city::CityGrid g;
  // Each root needs its right neighbour open: a row of buildings makes none.
  SetPicture(g, {
                    "......",
                    "......",
                    "BBPB==",
                });
  g.MakeSquares();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"......", "......", "BBPB=="})) << Show(Picture(g));
  SetPicture(g, {
                    "......",
                    "......",
                    "B.P.B.",
                    "======",
                });
  g.MakeSquares();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"......", "~~~~~~", "Q~Q~Q~", "======"})) << Show(Picture(g));
}

TEST(DoubleWides, TakeTheOpenCellAboveWhenTheNoiseAdmitsThem) {
  city::CityGrid g;
  g.randomSeed = 777;
  g.ResetGrid(60, 3);
  for (int x = 0; x < 60; ++x) {
    g._CityGrid[Cell(g, x, 0)] = city::CellCode::MainRoad;
    g._CityGrid[Cell(g, x, 1)] = x % 2 ? city::CellCode::ParkingLot : city::CellCode::UptownBuilding;
  }
  g._CityGrid[Cell(g, 7, 2)] = city::CellCode::SideStreet;  // a road above: never a double-wide
  g.MakeDoubleWides();
  int made = 0;
  for (int x = 0; x < 60; ++x) {
    const int root = Cell(g, x, 1);
    const float n = g.CellNoiseAt(g.randomVal1, 9999.0f, root);
    const int band = static_cast<int>(n * 10.0f);
    const bool admitted = (band == 0 || band == 3 || band == 6 || band == 9) && x != 7;
    EXPECT_EQ(g._CityGrid[root], admitted ? city::CellCode::DoubleWide : (x % 2 ? 8 : 7)) << x << " n=" << n;
    EXPECT_EQ(g._CityGrid[Cell(g, x, 2)], admitted ? city::CellCode::Covered : (x == 7 ? 4 : 0)) << x;
    made += admitted;
  }
  EXPECT_GT(made, 0);

  // With frequency 1 every root qualifies; only the partner decides.
  g.doubleWideFrequency = 1;
  SetPicture(g, {"..=.", "BBBP", "===="});
  g.MakeDoubleWides();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"~~=~", "DDBD", "===="}));
}

TEST(Woodland, BandsKindsAndTheNeighbourRule) {
  city::CityGrid g;
  g.randomSeed = 4242;
  g.ResetGrid(70, 50);
  std::mt19937 rng(3);
  for (int i = 0; i < g.citySize; ++i) {
    if (rng() % 23 == 0) g._CityGrid[i] = city::CellCode::UptownBuilding;
  }
  const city::CityGrid before = g;
  g.WoodlandPass();
  const auto okNeighbour = [](int c) { return c == 0 || c == 46 || c == 47 || c == 48; };
  int kinds[2] = {};
  for (int i = 0; i < g.citySize; ++i) {
    if (before._CityGrid[i] != 0) {
      EXPECT_EQ(g._CityGrid[i], before._CityGrid[i]);
      continue;
    }
    // Cells below and to the left were visited earlier (their final codes
    // count); those above and to the right not yet (their old codes count).
    const int w = g.cityWidth;
    const int above = i + w < g.citySize ? before._CityGrid[i + w] : 0;
    const int below = i - w >= 1 ? g._CityGrid[i - w] : 0;
    const int right = i + 1 < g.citySize ? before._CityGrid[i + 1] : 0;
    const int left = i >= 2 ? g._CityGrid[i - 1] : 0;
    const bool allowed = okNeighbour(above) && okNeighbour(below) && okNeighbour(right) && okNeighbour(left);
    const float f = g.CellNoiseAt(g.forestNoiseScale, 9999.0f, i);
    const float k = g.CellNoiseAt(g.forestNoiseScaleB, 9939.0f, i);
    int expected = 0;
    if (allowed && f > 0.4f) {
      const int band = f > 0.6f ? 0 : (f > 0.5f ? 1 : 2);
      expected = (k > 0.5f ? 53 : 46) + band;
      ++kinds[k > 0.5f];
    }
    ASSERT_EQ(g._CityGrid[i], expected) << i << " f=" << f << " g=" << k;
  }
  EXPECT_GT(kinds[0], 0);
  EXPECT_GT(kinds[1], 0);
}

TEST(Woodland, KindBBlocksTheCellsAfterIt) {
  // With every cell in the densest band, a kind-B cell stops its right and
  // upper neighbours (they see 53, which is not an allowed neighbour). A
  // coarse second field makes neighbouring kinds independent.
  city::CityGrid g;
  g.cutOff = -10.0f;
  g.stepSize = 0.0f;
  g.forestNoiseScaleB = 3.7f;
  g.ResetGrid(8, 1);
  const auto kindB = [&](int i) { return g.CellNoiseAt(g.forestNoiseScaleB, 9939.0f, i) > 0.5f; };
  for (g.randomSeed = 999; g.randomSeed < 99999; ++g.randomSeed) {
    if (!kindB(1) && kindB(2)) break;
  }
  ASSERT_LT(g.randomSeed, 99999);
  g._CityGrid[0] = city::CellCode::UptownBuilding;
  g.WoodlandPass();
  EXPECT_EQ(g._CityGrid[1], city::CellCode::WoodlandA1) << "cell 1 does not read cell 0 as its left neighbour";
  EXPECT_EQ(g._CityGrid[2], city::CellCode::WoodlandB1);
  EXPECT_EQ(g._CityGrid[3], city::CellCode::Empty) << "blocked by the kind-B cell to its left";
  EXPECT_NE(g._CityGrid[4], city::CellCode::Empty);
}

TEST(SpecialCells, ComeFromTheParkingList) {
  struct Case {
    int lots;
    int start, destination, quest;  // positions in the parking list
  } cases[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {4, 1, 2, 1}, {7, 1, 4, 3}, {10, 2, 6, 4}};
  for (const Case& c : cases) {
    city::CityGrid g;
    g.ResetGrid(30, 3);
    std::vector<int> lots;
    for (int k = 0; k < c.lots; ++k) {
      const int cell = Cell(g, 2 + 2 * k, 1 + k % 2);
      g._CityGrid[cell] = city::CellCode::ParkingLot;
      lots.push_back(cell);
    }
    std::sort(lots.begin(), lots.end());
    g.UpdateParkingList();
    ASSERT_EQ(g.parkingList, lots);
    g.ChooseSpecialCells();
    g.MakeStorySpawnLocations();
    EXPECT_EQ(g.startingSpawnIndex, lots[c.start]) << c.lots;
    EXPECT_EQ(g.destinationIndex, lots[c.destination]) << c.lots;
    EXPECT_EQ(g.questIndex, lots[c.quest]) << c.lots;
    std::vector<int> story;
    for (int cell : lots)
      if (cell != g.startingSpawnIndex && cell != g.destinationIndex) story.push_back(cell);
    EXPECT_EQ(g.storySpawnLocations, story) << c.lots;
    if (c.lots == 1) {
      EXPECT_TRUE(g.storySpawnLocations.empty());
    }
  }
}

TEST(MapPixels, OneColourPerCellWithFallbacks) {
  city::CityGrid g;
  SetPicture(g, {"=F", "~P"});
  g.cellColors = {glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f),
                  glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f),
                  glm::vec4(0.0f, 1.0f, 0.0f, 0.5f)};  // 9 entries: codes 0 .. 8
  const std::vector<uint8_t> px = g.MakeMapPixels();
  ASSERT_EQ(px.size(), 16u);
  const auto at = [&](int i) { return std::vector<int>{px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]}; };
  EXPECT_EQ(at(0), (std::vector<int>{0, 0, 255, 255})) << "-1 reads as 0";
  EXPECT_EQ(at(1), (std::vector<int>{0, 255, 0, 128})) << "parking lot";
  EXPECT_EQ(at(2), (std::vector<int>{255, 0, 0, 255})) << "main road (pixel 2 is row 1, the top)";
  EXPECT_EQ(at(3), (std::vector<int>{0, 0, 255, 255})) << "55 beyond a short table reads as entry 0";

  // The default table has a colour for every generated code and tells roads,
  // lots and water apart.
  const auto colors = city::DefaultCellColors();
  ASSERT_EQ(colors.size(), static_cast<size_t>(city::CellCode::Count));
  EXPECT_NE(colors[3], colors[0]);
  EXPECT_NE(colors[8], colors[0]);
  EXPECT_NE(colors[8], colors[7]);
  EXPECT_NE(colors[46], colors[53]);
}

}  // namespace
