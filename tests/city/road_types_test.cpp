// Road types by neighbour layout, the out-of-town border exception, the index
// rule for neighbours, and the district choice.
#include <gtest/gtest.h>

#include "city/grid/city_grid.h"
#include "tests/city/grid_picture.h"

using citytest::Cell;
using citytest::SetPicture;

namespace {

struct RoadCase {
  const char* name;
  std::vector<std::string> picture;  // the cell under test is the centre (2, 2)
  int type;
  int rotation;
};

TEST(RoadTypes, EveryNeighbourLayoutHasItsTypeAndRotation) {
  const RoadCase cases[] = {
      {"none", {".....", ".....", "..=..", ".....", "....."}, 0, 0},
      {"above", {".....", "..=..", "..=..", ".....", "....."}, 1, 180},
      {"right", {".....", ".....", "..==.", ".....", "....."}, 1, -90},
      {"below", {".....", ".....", "..=..", "..=..", "....."}, 1, 0},
      {"left", {".....", ".....", ".==..", ".....", "....."}, 1, 90},
      {"above+below", {".....", "..=..", "..=..", "..=..", "....."}, 2, 0},
      {"left+right", {".....", ".....", ".===.", ".....", "....."}, 2, 90},
      {"above+right", {".....", "..=..", "..==.", ".....", "....."}, 3, 180},
      {"right+below", {".....", ".....", "..==.", "..=..", "....."}, 3, -90},
      {"below+left", {".....", ".....", ".==..", "..=..", "....."}, 3, 0},
      {"left+above", {".....", "..=..", ".==..", ".....", "....."}, 3, 90},
      {"no left", {".....", "..=..", "..==.", "..=..", "....."}, 4, 180},
      {"no above", {".....", ".....", ".===.", "..=..", "....."}, 4, -90},
      {"no right", {".....", "..=..", ".==..", "..=..", "....."}, 4, 0},
      {"no below", {".....", "..=..", ".===.", ".....", "....."}, 4, 90},
      {"all four", {".....", "..=..", ".===.", "..=..", "....."}, 5, 0},
      // Every road code counts, and other codes do not.
      {"mixed road codes", {".....", "..X..", ".s=B.", "..P..", "....."}, 3, 90},
  };
  for (const RoadCase& c : cases) {
    city::CityGrid g;
    SetPicture(g, c.picture);
    const glm::vec2 r = g.GetRoadType(Cell(g, 2, 2));
    EXPECT_EQ(static_cast<int>(r.x), c.type) << c.name;
    EXPECT_EQ(static_cast<int>(r.y), c.rotation) << c.name;
  }
}

TEST(RoadTypes, OutOfTownLineEndsAtTheBorderAreStraight) {
  city::CityGrid g;
  SetPicture(g, {
                    "...=...",  // row 4: end of column line 3, neighbour below
                    "...=...",
                    "=.....=",  // row 2: ends of row line 2 in the first and last column
                    "...=.=.",
                    "...=.=.",  // row 0: end of column line 3; column 5 is no line
                });
  g.outOfTownLines() = city::OutOfTownRoadLines{3, 3, 2, 2};
  struct Expect {
    int x, y, type, rotation;
  } expects[] = {
      {3, 0, 2, 180},  // on the line, first row: straight, rotation of the dead end kept
      {3, 4, 2, 0},    // on the line, last row
      {0, 2, 0, 0},    // first column of a row line without a neighbour: isolated stays isolated
      {5, 0, 1, 180},  // a border dead end off the lines stays a dead end
      {3, 3, 1, 180},  // on the column line but inside: a dead end
  };
  for (const Expect& e : expects) {
    const glm::vec2 r = g.GetRoadType(Cell(g, e.x, e.y));
    EXPECT_EQ(static_cast<int>(r.x), e.type) << e.x << "," << e.y;
    EXPECT_EQ(static_cast<int>(r.y), e.rotation) << e.x << "," << e.y;
  }

  // Row-line ends with one neighbour each.
  SetPicture(g, {".......", "==...==", "......."});
  g.outOfTownLines() = city::OutOfTownRoadLines{9, 9, 1, 1};
  EXPECT_EQ(g.GetRoadType(Cell(g, 0, 1)), glm::vec2(2, -90));
  EXPECT_EQ(g.GetRoadType(Cell(g, 6, 1)), glm::vec2(2, 90));
  // The same dead ends one column further in are dead ends.
  EXPECT_EQ(g.GetRoadType(Cell(g, 1, 1)), glm::vec2(1, 90));
  EXPECT_EQ(g.GetRoadType(Cell(g, 5, 1)), glm::vec2(1, -90));
}

TEST(RoadTypes, NeighboursFollowTheIndexRule) {
  city::CityGrid g;
  // Row 0 is the last picture line. Cell 0 (bottom left) is never anyone's
  // neighbour; left and right wrap between rows.
  SetPicture(g, {
                    "=...",  // cell 4: first cell of row 1
                    "==.=",  // cells 0, 1 and 3
                });
  // Lines at 0 (a new object's) would make the corner cells border ends.
  g.outOfTownLines() = city::OutOfTownRoadLines{-9, -9, -9, -9};
  EXPECT_EQ(g.GetRoadType(1), glm::vec2(0, 0)) << "cell 0 to the left does not count";
  EXPECT_EQ(g.GetRoadType(0), glm::vec2(3, 180))
      << "cell 0 itself sees its right and upper neighbours";
  EXPECT_EQ(g.GetRoadType(3), glm::vec2(1, -90)) << "the row's last cell sees the next row's first as right";
  EXPECT_EQ(g.GetRoadType(4), glm::vec2(1, 90)) << "and the first cell of a row sees the previous row's last as left";
}

TEST(Districts, FollowTheTwoDistrictFields) {
  city::CityGrid g;
  g.ResetGrid(120, 60);
  g.randomSeed = 4321;
  int seen[4] = {};
  for (int i = 0; i < g.citySize; ++i) {
    const float a = g.CellNoiseAt(g.biomeNoiseA, 92999.0f, i);
    const float b = g.CellNoiseAt(g.biomeNoiseB, 72999.0f, i);
    const int expected = a > 0.5f ? (b > 0.5f ? 1 : 2) : (b > 0.5f ? 3 : 0);
    ASSERT_EQ(g.GetBiome(i), expected) << i;
    ++seen[expected];
  }
  for (int d = 0; d < 4; ++d) EXPECT_GT(seen[d], 0) << "district " << d << " never chosen on a 120 x 60 grid";
}

}  // namespace
