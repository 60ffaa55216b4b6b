// Dead-end erosion, island roads, intersection refresh and the out-of-town lines.
#include <gtest/gtest.h>

#include "city/grid/city_grid.h"
#include "tests/city/grid_picture.h"
#include "tests/support/engine_fixture.h"

using citytest::Cell;
using citytest::Picture;
using citytest::SetPicture;
using citytest::Show;

namespace {

// The crawl reports through the engine log, so these run with an engine.
class DeadEnds : public testsupport::EngineTest {
 protected:
  city::CityGrid g;
  void SetUp() override {
    EngineTest::SetUp();
    // No out-of-town line on these pictures unless a test sets one.
    g.outOfTownLines() = city::OutOfTownRoadLines{-9, -9, -9, -9};
  }
};

TEST_F(DeadEnds, AStraightRunWithTwoOpenEndsGoesInOnePassAndOneCrawlLogs) {
  SetPicture(g, {
                    ".........",
                    ".=====...",
                    ".........",
                });
  g.EraseDeadEnds();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{".........", ".........", "........."}));
  // The first crawl (from the left end) took the run up to the right end's
  // cell; the second starts there and finds empty ground next to it.
  ASSERT_EQ(count_logged("--ROAD CRAWL ERROR--"), 1);
  EXPECT_TRUE(logged("--ROAD CRAWL ERROR--  checkcell: 13 | start cell: 14 | xdir: -1  yDir: 0 | checked value was: 0 "
                     "|| and rot value is 90"));
  EXPECT_EQ(logs.back().level, engine::LogLevel::Info);
}

TEST_F(DeadEnds, VerticalRunsCrawlAlongTheColumn) {
  SetPicture(g, {
                    "...",
                    ".=.",
                    ".=.",
                    ".=.",
                    "...",
                });
  g.EraseDeadEnds();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"...", "...", "...", "...", "..."}));
  EXPECT_TRUE(logged("--ROAD CRAWL ERROR--  checkcell: 7 | start cell: 10 | xdir: 0  yDir: -1 | checked value was: 0 "
                     "|| and rot value is 0"));
}

TEST_F(DeadEnds, ADeadEndReachedOnlyAcrossTheRowWrapClearsJustItself) {
  // (5, 1)'s only road neighbour is index + 1, the first cell of the next
  // row: its crawl skips all 24 steps (wrong row), so only it is cleared.
  SetPicture(g, {
                    "=====.",
                    "=...=.",
                    ".....=",
                    "......",
                });
  ASSERT_EQ(g.GetRoadType(Cell(g, 5, 1)), glm::vec2(1, -90));
  g.EraseDeadEnds();
  // (4, 2) is the other dead end; its crawl stops at the corner above it.
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"=====.", "=.....", "......", "......"})) << Show(Picture(g));
  EXPECT_EQ(count_logged("--ROAD CRAWL ERROR--"), 0);
}

TEST_F(DeadEnds, ACrawlTakesAtMostTwentyFourCellsAndStopsAtAJunction) {
  std::vector<std::string> rows(5, std::string(40, '.'));
  for (int x = 1; x <= 31; ++x) rows[2][x] = '=';  // row 2 of the map is picture line 2
  for (int r = 0; r < 5; ++r) rows[r][31] = '=';   // column 31 from the bottom to the top row
  SetPicture(g, rows);
  // Column 31 continues out of town at both ends, so its border cells are no dead ends.
  g.outOfTownLines() = city::OutOfTownRoadLines{31, 31, -9, -9};
  g.EraseDeadEnds();
  for (int x = 1; x <= 25; ++x) EXPECT_EQ(g._CityGrid[Cell(g, x, 2)], city::CellCode::Empty) << x;
  for (int x = 26; x <= 31; ++x) EXPECT_EQ(g._CityGrid[Cell(g, x, 2)], city::CellCode::MainRoad) << x;
  for (int y = 0; y < 5; ++y) EXPECT_EQ(g._CityGrid[Cell(g, 31, y)], city::CellCode::MainRoad) << y;

  g.EraseDeadEnds();  // the next pass takes the rest of the run up to the junction
  for (int x = 1; x <= 30; ++x) EXPECT_EQ(g._CityGrid[Cell(g, x, 2)], city::CellCode::Empty) << x;
  EXPECT_EQ(g._CityGrid[Cell(g, 31, 2)], city::CellCode::MainRoad);
  EXPECT_EQ(count_logged("--ROAD CRAWL ERROR--"), 0);
}

TEST_F(DeadEnds, IsolatedCellsGoDuringTheSweep) {
  SetPicture(g, {
                    "=...=",
                    ".....",
                    "..s..",
                    ".....",
                });
  g.EraseDeadEnds();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{".....", ".....", ".....", "....."}));
}

TEST(IslandRoads, RoadCellsWithoutRoadNeighboursBecomeEmpty) {
  city::CityGrid g;
  g.outOfTownLines() = city::OutOfTownRoadLines{-9, -9, -9, -9};
  SetPicture(g, {
                    "X...==",
                    "..s...",
                    "=.....",
                    "==.B.s",
                });
  g.CheckForIslandRoads();
  // Cell 0 sees cell 1 to its right and stays; cell 1 does not see cell 0
  // (index 0 is never a neighbour) and goes. (5, 0) sees (0, 1) as its right
  // neighbour by index and stays.
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"....==", "......", "=.....", "=..B.s"})) << Show(Picture(g));
}

TEST(MajorIntersectionRefresh, KeepsJunctionsAndDemotesTheRest) {
  city::CityGrid g;
  g.outOfTownLines() = city::OutOfTownRoadLines{-9, -9, -9, -9};
  SetPicture(g, {
                    "...=..........",
                    "..=X=.=X=.....",  // crossroads at (3, 3); a straight at (7, 3)
                    "...=..........",
                    "...X=....=..=.",  // corner at (3, 1)
                    "........=X=.X.",  // T-junction (no below) at (9, 0); dead end at (12, 0)
                });
  g._majorIntersections = {999};  // stale entries are dropped
  g.RefreshMajorIntersectionList();
  EXPECT_EQ(g._majorIntersections, (std::vector<int>{Cell(g, 9, 0), Cell(g, 3, 3)}));
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"...=..........", "..=X=.===.....", "...=..........",
                                                  "...==....=..=.", "........=X=.=."}));
}

class OutOfTownRoads : public testsupport::EngineTest {};

TEST_F(OutOfTownRoads, FourIntersectionsUseTheSecondAndFourth) {
  city::CityGrid g;
  SetPicture(g, {
                    "BBBBBBBBBB",
                    "BBBBBBBBBB",
                    "BBBBBBBBBB",
                    "BBBBBBBBBB",
                    "BBBBBBBBBB",
                    "BBBBBBBBBB",
                });
  g._majorIntersections = {Cell(g, 1, 1), Cell(g, 2, 4), Cell(g, 5, 2), Cell(g, 7, 5)};
  g.MakeOutOfTownRoads();
  const city::OutOfTownRoadLines& l = g.outOfTownLines();
  EXPECT_EQ(l.xRoadA, 2);
  EXPECT_EQ(l.yRoadA, 4);
  EXPECT_EQ(l.xRoadB, 7);
  EXPECT_EQ(l.yRoadB, 5);
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"==========", "==========", "BB=BBBB=BB", "BB=BBBB=BB", "BB=BBBB=BB",
                                                  "BB=BBBB=BB"}));
}

TEST_F(OutOfTownRoads, OneIntersectionGivesOneCross) {
  city::CityGrid g;
  SetPicture(g, {"aaaaa", "aaaaa", "aaaaa", "~~~~~"});
  g._majorIntersections = {Cell(g, 3, 2)};
  g.MakeOutOfTownRoads();
  const city::OutOfTownRoadLines& l = g.outOfTownLines();
  EXPECT_EQ(l.xRoadA, 3);
  EXPECT_EQ(l.xRoadB, 3);
  EXPECT_EQ(l.yRoadA, 2);
  EXPECT_EQ(l.yRoadB, 2);
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"aaa=a", "=====", "aaa=a", "~~~=~"}));
}

TEST_F(OutOfTownRoads, NoIntersectionIsReportedAndChangesNothing) {
  city::CityGrid g;
  SetPicture(g, {"BBB", "BBB"});
  g.outOfTownLines() = city::OutOfTownRoadLines{1, 2, 0, 1};
  g.MakeOutOfTownRoads();
  EXPECT_EQ(Picture(g), (std::vector<std::string>{"BBB", "BBB"}));
  EXPECT_EQ(g.outOfTownLines().xRoadB, 2);
  EXPECT_EQ(count_logged("No major intersection", engine::LogLevel::Error), 1);
}

}  // namespace
