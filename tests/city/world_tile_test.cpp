// World tiles on hand-made grids: the mesh and yaw each cell gets from its
// code, its neighbours and the tile noise.
#include "city/tiles/world_tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "city/grid/cell_noise.h"
#include "city/grid/city_maker.h"
#include "tests/city/grid_picture.h"
#include "tests/support/engine_fixture.h"

using citytest::Cell;
using citytest::SetPicture;

namespace {

class WorldTileTest : public testsupport::EngineTest {
 protected:
  city::CityMaker* maker = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* city = engine::create_object("City");
    maker = city->add_component<city::CityMaker>();
    maker->randomSeedOnStart = false;
  }

  // A tile for column x, row y of the current grid, set up as the maker does.
  city::WorldTile* Spawn(int x, int y) {
    engine::GameObject* g = engine::create_object("Node");
    city::WorldTile* t = g->add_component<city::WorldTile>();
    t->_cityMaker = maker;
    t->SpawnedIn(Cell(*maker, x, y), x, y);
    return t;
  }

  static int Yaw(const city::WorldTile& t) {
    const float y = t.transform().local_euler_angles().y;
    return static_cast<int>(std::lround(y)) % 360;
  }

  float TileNoise(int x, int y) const {
    return city::CellNoise(maker->randomVal2, city::NoiseOffset::Tile, Cell(*maker, x, y), maker->cityWidth,
                     static_cast<float>(maker->randomSeed));
  }

  // A seed whose tile noise at (x, y) lies within 0.02 of `target`.
  std::optional<int> SeedWithNoise(int x, int y, float target) {
    for (int seed = 999; seed < 99999; ++seed) {
      maker->randomSeed = seed;
      if (std::fabs(TileNoise(x, y) - target) < 0.02f) return seed;
    }
    return std::nullopt;
  }
};

struct RoadTileCase {
  const char* name;
  std::vector<std::string> picture;
  int x, y;
  int mesh;
  int yaw;  // 0 .. 359
  bool transition;
};

TEST_F(WorldTileTest, RoadPiecesFollowTheirNeighboursAndTheRunTheyAreIn) {
  const std::vector<std::string> horizontalRun = {
      ".......", ".=...=.", ".=====.", ".=...=.", ".......",
  };
  const std::vector<std::string> verticalRun = {
      ".....", ".===.", "..=..", "..=..", "..=..", ".===.", ".....",
  };
  const std::vector<std::string> singleStraight = {
      "......", ".=.=..", ".===..", ".=.=..", "......",
  };
  const RoadTileCase cases[] = {
      // Three cells between two junctions: transition, run, transition, the
      // two transitions turned half a turn apart toward the run.
      {"horizontal run, left end", horizontalRun, 2, 2, 23, 90, true},
      {"horizontal run, middle", horizontalRun, 3, 2, 21, 90, false},
      {"horizontal run, right end", horizontalRun, 4, 2, 23, 270, true},
      {"vertical run, top end", verticalRun, 2, 4, 22, 180, true},
      {"vertical run, middle", verticalRun, 2, 3, 20, 0, false},
      {"vertical run, bottom end", verticalRun, 2, 2, 22, 0, true},
      {"junction beside a run", horizontalRun, 1, 2, 14, 180, false},
      {"single straight between junctions", singleStraight, 2, 2, 12, 90, false},
      {"corner", {".....", "..=..", "..==.", ".....", "....."}, 2, 2, 13, 180, false},
      {"crossroads", {".....", "..=..", ".===.", "..=..", "....."}, 2, 2, 15, 0, false},
      {"isolated", {".....", ".....", "..=..", ".....", "....."}, 2, 2, 10, 0, false},
      // Border dead ends get their own piece; one cell further in they do not.
      {"dead end in the first row", {".....", "..=..", "..=..", "..=.."}, 2, 0, 49, 180, false},
      {"dead end one row in", {".....", "..=..", "..=..", "....."}, 2, 1, 11, 180, false},
      {"dead end in the last row", {"..=..", "..=..", "....."}, 2, 2, 49, 0, false},
      {"dead end in the last column", {".....", "..===", ".....", "....."}, 4, 2, 49, 90, false},
  };
  for (const RoadTileCase& c : cases) {
    SetPicture(*maker, c.picture);
    const city::WorldTile* t = Spawn(c.x, c.y);
    EXPECT_TRUE(t->isRoad) << c.name;
    EXPECT_EQ(t->currentMesh, c.mesh) << c.name << "\n" << citytest::Show(c.picture);
    EXPECT_EQ(Yaw(*t), c.yaw) << c.name;
    EXPECT_EQ(t->isTransitionRoad, c.transition) << c.name;
  }
}

TEST_F(WorldTileTest, RoadValueIgnoresTheOutOfTownBorderException) {
  SetPicture(*maker, {".....", "..=..", "..=..", "..=.."});
  maker->outOfTownLines() = city::OutOfTownRoadLines{2, 2, 9, 9};
  const int border = Cell(*maker, 2, 0);
  ASSERT_EQ(static_cast<int>(maker->GetRoadType(border).x), 2);  // the city's exception
  const city::WorldTile* t = Spawn(2, 1);
  EXPECT_EQ(t->GetRoadValue(border), glm::vec2(1, 180));
  // The tile's own piece follows the same rule: a dead end, on the border.
  EXPECT_EQ(Spawn(2, 0)->currentMesh, 49);
}

struct FacingCase {
  const char* name;
  std::vector<std::string> picture;  // the lot under test is at (2, 2)
  int yaw;
};

TEST_F(WorldTileTest, BuildingsAndLotsTurnTheirFrontTowardARoad) {
  const FacingCase cases[] = {
      {"road left", {".....", ".....", ".=P..", ".....", "....."}, 270},
      {"roads left and below", {".....", ".....", ".=P..", "..=..", "....."}, 270},
      {"road below", {".....", ".....", "..P..", "..=..", "....."}, 180},
      {"roads right and above", {".....", "..=..", "..P=.", ".....", "....."}, 90},
      {"road above", {".....", "..s..", "..P..", ".....", "....."}, 0},
  };
  for (const FacingCase& c : cases) {
    SetPicture(*maker, c.picture);
    const city::WorldTile* t = Spawn(2, 2);
    EXPECT_EQ(t->currentMesh, 8) << c.name;
    EXPECT_EQ(Yaw(*t), c.yaw) << c.name;
  }
  // Without the switch a lot keeps the grid's yaw.
  SetPicture(*maker, {".....", ".....", ".=P..", ".....", "....."});
  engine::GameObject* g = engine::create_object("Node");
  city::WorldTile* t = g->add_component<city::WorldTile>();
  t->_cityMaker = maker;
  t->tryToFaceRoads = false;
  t->SpawnedIn(Cell(*maker, 2, 2), 2, 2);
  EXPECT_EQ(Yaw(*t), 0);
}

TEST_F(WorldTileTest, SquareVariantByNoiseAndOnlyTheSecondTurns) {
  // The square at (2, 1) covers (3, 1), (2, 2) and (3, 2); a road to its left.
  const std::vector<std::string> picture = {
      ".....",
      ".=~~.",
      ".=Q~.",
      ".=...",
  };
  struct Case {
    float noise;
    int mesh;
    int yaw;
  } cases[] = {{0.9f, 50, 270}, {0.5f, 5, 0}};
  for (const Case& c : cases) {
    SetPicture(*maker, picture);
    const std::optional<int> seed = SeedWithNoise(2, 1, c.noise);
    ASSERT_TRUE(seed) << "no seed gives tile noise " << c.noise;
    maker->randomSeed = *seed;
    const city::WorldTile* t = Spawn(2, 1);
    EXPECT_EQ(t->currentMesh, c.mesh) << "noise " << TileNoise(2, 1);
    EXPECT_EQ(Yaw(*t), c.yaw) << "noise " << TileNoise(2, 1);
  }
  // A double-wide is never turned, whatever its neighbours.
  SetPicture(*maker, {".....", "..~..", ".=D..", "....."});
  const city::WorldTile* d = Spawn(2, 1);
  EXPECT_EQ(d->currentMesh, 6);
  EXPECT_EQ(Yaw(*d), 0);
}

TEST_F(WorldTileTest, DistrictBuildingsPickTheirVariantAndAlternateOnACheckerboard) {
  // Rows 3 and 4 of column 2, no roads (so no facing): the variant is
  // 24 + index mod 4, plus 32 on odd column + row.
  std::vector<std::string> rows(6, std::string(6, '.'));
  rows[6 - 1 - 3][2] = 'n';
  rows[6 - 1 - 4][2] = 'n';
  rows[6 - 1 - 2][4] = 'm';
  rows[6 - 1 - 1][1] = 'd';
  SetPicture(*maker, rows);
  const city::WorldTile* odd = Spawn(2, 3);
  const city::WorldTile* even = Spawn(2, 4);
  EXPECT_EQ(odd->currentMesh, 56 + Cell(*maker, 2, 3) % 4);
  EXPECT_EQ(even->currentMesh, 24 + Cell(*maker, 2, 4) % 4);
  EXPECT_EQ(Spawn(4, 2)->currentMesh, 28 + Cell(*maker, 4, 2) % 4);  // midtown does not alternate
  EXPECT_EQ(Spawn(1, 1)->currentMesh, 32 + Cell(*maker, 1, 1) % 13);
  // Their yaw is the random yaw of the tile noise.
  EXPECT_EQ(Yaw(*odd), city::WorldTile::RandomYaw(TileNoise(2, 3)));
  EXPECT_EQ(Yaw(*even), city::WorldTile::RandomYaw(TileNoise(2, 4)));
}

TEST_F(WorldTileTest, UptownBuildingBandsByTileNoise) {
  SetPicture(*maker, {".....", ".....", "..B..", ".....", "....."});
  struct Band {
    float noise;
    int mesh;
  } bands[] = {{0.9f, 19}, {0.7f, 18}, {0.5f, 17}, {0.38f, 7}, {0.22f, 16}, {0.1f, 7}};
  for (const Band& b : bands) {
    const std::optional<int> seed = SeedWithNoise(2, 2, b.noise);
    ASSERT_TRUE(seed) << b.noise;
    maker->randomSeed = *seed;
    const city::WorldTile* t = Spawn(2, 2);
    EXPECT_EQ(t->currentMesh, b.mesh) << "noise " << TileNoise(2, 2);
    EXPECT_EQ(Yaw(*t), city::WorldTile::RandomYaw(TileNoise(2, 2))) << b.noise;
  }
}

TEST_F(WorldTileTest, WoodlandOfKindAIsTurnedAndKindBIsNot) {
  SetPicture(*maker, {".....", ".....", ".a.A.", ".....", "....."});
  const std::optional<int> seed = SeedWithNoise(1, 2, 0.6f);  // random yaw 18 mod 4 = 2: 180 degrees
  ASSERT_TRUE(seed);
  maker->randomSeed = *seed;
  const city::WorldTile* a = Spawn(1, 2);
  EXPECT_EQ(a->currentMesh, 46);
  EXPECT_EQ(Yaw(*a), city::WorldTile::RandomYaw(TileNoise(1, 2)));
  const city::WorldTile* b = Spawn(3, 2);
  EXPECT_EQ(b->currentMesh, 53);
  EXPECT_EQ(Yaw(*b), 0);
}

TEST_F(WorldTileTest, CullingByDistanceAndViewAngle) {
  // A tile at column 5, row 10 of a 20 x 20 grid (cell index 205).
  SetPicture(*maker, std::vector<std::string>(20, std::string(20, 'B')));
  city::WorldTile* t = Spawn(5, 10);
  struct Case {
    bool angle, distance;
    glm::ivec2 player;
    float yaw;
    bool visible;
  } cases[] = {
      {false, true, {15, 20}, 0.0f, true},   // 14.1 cells away
      {false, true, {16, 21}, 0.0f, false},  // 15.6
      {true, true, {5, 0}, 0.0f, true},      // straight ahead of a rider facing +z, 10 cells
      {true, true, {15, 10}, 0.0f, false},   // beside it
      {true, true, {5, -20}, 0.0f, false},   // ahead but too far
      {true, false, {5, -20}, 0.0f, true},   // the angle alone does not care how far
      {true, false, {-5, 10}, 90.0f, true},  // straight ahead of a rider facing +x
      {true, false, {5, 0}, 90.0f, false},
  };
  for (const Case& c : cases) {
    t->useFrustrumCulling = c.angle;
    t->useDistanceCulling = c.distance;
    EXPECT_EQ(t->CullingVisible(c.player, c.yaw), c.visible)
        << c.angle << c.distance << " player " << c.player.x << "," << c.player.y << " yaw " << c.yaw;
  }
  // Both switches write their two lines.
  t->useFrustrumCulling = t->useDistanceCulling = true;
  clear_logs();
  t->CullingVisible({5, 0}, 0.0f);
  EXPECT_TRUE(logged("RESULTS for cell : 205, True - a: "));
  EXPECT_TRUE(logged("A is "));
  EXPECT_TRUE(logged(" and D is 10"));
}

TEST(WorldTileYaw, RandomYawIsAQuarterTurnFromTheNoise) {
  EXPECT_EQ(city::WorldTile::RandomYaw(0.0f), 0);
  EXPECT_EQ(city::WorldTile::RandomYaw(0.04f), 90);  // int(1.2) = 1
  EXPECT_EQ(city::WorldTile::RandomYaw(0.1f), 270);  // int(3.0) = 3
  EXPECT_EQ(city::WorldTile::RandomYaw(0.5f), 270);  // 15 mod 4 = 3
  EXPECT_EQ(city::WorldTile::RandomYaw(0.6f), 180);  // 18 mod 4 = 2
  EXPECT_EQ(city::WorldTile::RandomYaw(-0.01f), 0);  // a little below zero truncates to 0
}

}  // namespace
