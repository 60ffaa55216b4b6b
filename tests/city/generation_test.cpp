// Whole generations from a seed: determinism, the invariants the later parts
// rely on, the district and erosion switches, and what happens when a seed
// yields no usable city.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "city/grid/city_grid.h"
#include "city/grid/ride_city_settings.h"
#include "engine/random.h"
#include "tests/city/grid_picture.h"
#include "tests/support/engine_fixture.h"

using citytest::Cell;

namespace {

class Generation : public testsupport::EngineTest {
 protected:
  static city::CityGrid RideCity(int seed, int width = 160, int height = 90) {
    city::CityGrid g;
    city::ApplyRideSceneCitySettings(g);
    g.randomSeed = seed;
    g.cityWidth = width;
    g.cityHeight = height;
    return g;
  }
};

TEST_F(Generation, TheSameSeedGivesTheSameCity) {
  for (int seed : {999, 12345, 99998}) {
    city::CityGrid a = RideCity(seed), b = RideCity(seed);
    // Twice each: the second generation starts from the out-of-town lines the
    // first one left, as every later generation of the ride does.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(a.GenerateGrid());
      ASSERT_TRUE(b.GenerateGrid());
      EXPECT_EQ(a._CityGrid, b._CityGrid) << seed << " round " << round;
      EXPECT_EQ(a.parkingList, b.parkingList) << seed;
      EXPECT_EQ(a.startingSpawnIndex, b.startingSpawnIndex) << seed;
      EXPECT_EQ(a.randomSeed, seed) << "a full-size city needs no retry";
    }
  }
  city::CityGrid c = RideCity(12346), d = RideCity(12345);
  ASSERT_TRUE(c.GenerateGrid());
  ASSERT_TRUE(d.GenerateGrid());
  EXPECT_NE(c._CityGrid, d._CityGrid);
}

TEST_F(Generation, SeedsTheNoiseCouldConfuseGiveDifferentCities) {
  // The seed is added to both noise coordinates, so a noise that repeated
  // every 256 (or any power of two the seed range spans) would make these
  // pairs the same city.
  const int pairs[][2] = {{999, 999 + 256}, {12345, 12345 + 256}, {40000, 40000 + 512},
                          {99000, 99000 + 256 * 3}, {1000, 1000 + 65536}};
  for (const auto& pair : pairs) {
    city::CityGrid a = RideCity(pair[0]), b = RideCity(pair[1]);
    ASSERT_TRUE(a.GenerateGrid());
    ASSERT_TRUE(b.GenerateGrid());
    int differing = 0;
    for (int i = 0; i < a.citySize; ++i) differing += a._CityGrid[i] != b._CityGrid[i];
    EXPECT_GT(differing, a.citySize / 4) << pair[0] << " and " << pair[1];
  }
}

// FNV-1a over the cell codes in index order, taken arithmetically so the
// result does not depend on the machine's byte order.
uint64_t GridHash(const std::vector<int32_t>& grid) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int32_t code : grid) {
    const uint32_t v = static_cast<uint32_t>(code);
    for (int shift = 0; shift < 32; shift += 8) {
      h ^= (v >> shift) & 0xFFu;
      h *= 0x100000001B3ull;
    }
  }
  return h;
}

TEST_F(Generation, RecordedCitiesStayTheSame) {
  // A seed names a city for players (and for the saved ride); a change to the
  // noise or to any pass that moves every city shows up here. The hashes were
  // recorded from the ride's 400 x 200 city.
  struct Recorded {
    int seed;
    uint64_t hash;
  };
  const Recorded recorded[] = {{999, 0xa7964ed23e82f3a5ull}, {31337, 0x5a31f217c92bf878ull}, {99998, 0xd405d21c04268014ull}};
  for (const Recorded& r : recorded) {
    city::CityGrid g = RideCity(r.seed, 400, 200);
    ASSERT_TRUE(g.GenerateGrid());
    EXPECT_EQ(g.randomSeed, r.seed);
    EXPECT_EQ(GridHash(g._CityGrid), r.hash) << "seed " << r.seed << ": 0x" << std::hex << GridHash(g._CityGrid);
  }
}

TEST_F(Generation, SeedsAreDrawnFrom999ToBelow99999) {
  engine::Random random(7);
  int lo = 1 << 30, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const int s = city::CityGrid::DrawSeed(random);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  EXPECT_GE(lo, 999);
  EXPECT_LT(hi, 99999);
  EXPECT_LT(lo, 1100) << "the range should reach down to its start";
  EXPECT_GT(hi, 99800);
}

TEST_F(Generation, AFinishedCityKeepsTheRulesLaterPartsRelyOn) {
  for (int seed : {1001, 4242, 77777}) {
    city::CityGrid g = RideCity(seed, 200, 120);
    ASSERT_TRUE(g.GenerateGrid());
    SCOPED_TRACE(seed);
    const int w = g.cityWidth;
    const auto road = [&](int j) { return g.IsRoadCell(j); };
    std::vector<int> lots;
    for (int i = 0; i < g.citySize; ++i) {
      const int c = g._CityGrid[i];
      ASSERT_NE(c, city::CellCode::BlockCandidate) << i;
      const bool building = c == 5 || c == 6 || c == 7 || c == 8 || (c >= 11 && c <= 13);
      if (building) {
        EXPECT_TRUE(road(i + w) || road(i - w) || road(i + 1) || road(i - 1)) << "no access at " << i;
      }
      if (c == city::CellCode::ParkingLot) lots.push_back(i);
    }
    EXPECT_EQ(g.parkingList, lots);
    const std::set<int> lotSet(lots.begin(), lots.end());
    EXPECT_TRUE(lotSet.count(g.startingSpawnIndex));
    EXPECT_TRUE(lotSet.count(g.destinationIndex));
    EXPECT_TRUE(lotSet.count(g.questIndex));
    for (int s : g.storySpawnLocations) {
      EXPECT_TRUE(lotSet.count(s));
      EXPECT_NE(s, g.startingSpawnIndex);
      EXPECT_NE(s, g.destinationIndex);
    }
    // The four lines cross the whole grid as main road.
    const city::OutOfTownRoadLines& l = g.outOfTownLines();
    for (int y = 0; y < g.cityHeight; ++y) {
      EXPECT_EQ(g._CityGrid[Cell(g, l.xRoadA, y)], city::CellCode::MainRoad);
      EXPECT_EQ(g._CityGrid[Cell(g, l.xRoadB, y)], city::CellCode::MainRoad);
    }
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(g._CityGrid[Cell(g, x, l.yRoadA)], city::CellCode::MainRoad);
      EXPECT_EQ(g._CityGrid[Cell(g, x, l.yRoadB)], city::CellCode::MainRoad);
    }
    // Listed intersections are junctions (those on a line became main road).
    ASSERT_FALSE(g._majorIntersections.empty());
    for (int c : g._majorIntersections) {
      const bool onLine = g.CellX(c) == l.xRoadA || g.CellX(c) == l.xRoadB || g.CellY(c) == l.yRoadA ||
                          g.CellY(c) == l.yRoadB;
      EXPECT_EQ(g._CityGrid[c], onLine ? city::CellCode::MainRoad : city::CellCode::MajorIntersection) << c;
    }
  }
}

TEST_F(Generation, DistrictsOnlyRecodeUptownBuildings) {
  city::CityGrid plain = RideCity(31337), districts = RideCity(31337);
  plain.useBiomes = false;
  ASSERT_TRUE(plain.GenerateGrid());
  ASSERT_TRUE(districts.GenerateGrid());
  int recoded[4] = {};
  for (int i = 0; i < plain.citySize; ++i) {
    const int a = plain._CityGrid[i], b = districts._CityGrid[i];
    EXPECT_NE(a, 11);
    EXPECT_NE(a, 12);
    EXPECT_NE(a, 13);
    if (a == b) {
      if (a == 7) {
        EXPECT_EQ(districts.GetBiome(i), 0) << i;
      }
      continue;
    }
    ASSERT_EQ(a, city::CellCode::UptownBuilding) << i;
    ASSERT_GE(b, 11);
    ASSERT_LE(b, 13);
    EXPECT_EQ(districts.GetBiome(i), b - 10) << i;
    ++recoded[b - 10];
  }
  EXPECT_GT(recoded[1] + recoded[2] + recoded[3], 0);
}

TEST_F(Generation, TheWaterBandTakesRoadsOnlyWithEdgeErosion) {
  city::CityGrid g;
  g.randomSeed = 2718;
  g.ResetGrid(50, 40);
  // Row 0 is inside every water band wherever the noise is above 0.
  const int edge = Cell(g, 20, 0), edgeBuilding = Cell(g, 22, 0), inner = Cell(g, 25, 20);
  ASSERT_TRUE(g.EdgeTest(edge, g.waterEdgeStart));
  ASSERT_TRUE(g.EdgeTest(edgeBuilding, g.waterEdgeStart));
  ASSERT_FALSE(g.EdgeTest(inner, g.beachEdgeStart));
  g._CityGrid[edge] = city::CellCode::MainRoad;
  g._CityGrid[edgeBuilding] = city::CellCode::UptownBuilding;
  g._CityGrid[inner] = city::CellCode::MainRoad;

  city::CityGrid cleared = g;
  cleared.ClearWater();  // runs whether or not the edges erode
  EXPECT_EQ(cleared._CityGrid[edge], city::CellCode::MainRoad) << "water clearing keeps roads";
  EXPECT_EQ(cleared._CityGrid[edgeBuilding], city::CellCode::Empty);

  g.ErodeEdges();
  EXPECT_EQ(g._CityGrid[edge], city::CellCode::Empty) << "erosion overwrites roads";
  EXPECT_EQ(g._CityGrid[inner], city::CellCode::MainRoad);
  // Between the bands lies the beach: block candidates, whatever stood there.
  int beach = 0;
  for (int i = 0; i < g.citySize; ++i) {
    const bool inBeach = g.EdgeTest(i, g.beachEdgeStart), inWater = g.EdgeTest(i, g.waterEdgeStart);
    if (inWater) {
      EXPECT_EQ(g._CityGrid[i], city::CellCode::Empty) << i;
    } else if (inBeach) {
      EXPECT_EQ(g._CityGrid[i], city::CellCode::BlockCandidate) << i;
      ++beach;
    }
  }
  EXPECT_GT(beach, 0);
}

TEST_F(Generation, UnusableSettingsAreRefusedWithoutRetrying) {
  for (auto set : {+[](city::CityGrid& g) { g.cityWidth = 0; }, +[](city::CityGrid& g) { g.streetSpacing = 0; },
                   +[](city::CityGrid& g) { g.doubleWideFrequency = 0; }, +[](city::CityGrid& g) { g.parkingLotFrequency = -2; }}) {
    city::CityGrid g = RideCity(5000);
    set(g);
    clear_logs();
    EXPECT_FALSE(g.GenerateGrid());
    EXPECT_EQ(count_logged("City settings unusable", engine::LogLevel::Error), 1);
    EXPECT_EQ(count_logged("generating again"), 0);
    EXPECT_EQ(g.randomSeed, 5000);
  }
}

TEST_F(Generation, OversizedGridsAreRefusedBeforeAnythingIsMade) {
  // Products that overflow an int (one wraps to exactly 0), more cells than a
  // generation takes, and a grid so wide that the road walks' row steps
  // would leave the int range.
  const int sizes[][2] = {{70000, 70000}, {65536, 65536}, {40000, 2000}, {1 << 26, 1}};
  for (const auto& size : sizes) {
    city::CityGrid g = RideCity(5000);
    g.cityWidth = size[0];
    g.cityHeight = size[1];
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    EXPECT_FALSE(g.SizeProblem().empty());
    EXPECT_EQ(g.UsableCitySize(), 0);
    clear_logs();
    EXPECT_FALSE(g.GenerateGrid());
    EXPECT_EQ(count_logged("City settings unusable", engine::LogLevel::Error), 1);
    EXPECT_TRUE(g._CityGrid.empty());
    EXPECT_EQ(g.citySize, 0);
  }
  // The largest accepted grid is still an int's worth of indices.
  city::CityGrid g = RideCity(5000);
  g.cityWidth = 8192;
  g.cityHeight = 8192;
  EXPECT_EQ(g.SizeProblem(), "");
  EXPECT_EQ(g.UsableCitySize(), 8192 * 8192);
}

TEST_F(Generation, ASeedWithoutIntersectionsOrLotsIsReplacedABoundedNumberOfTimes) {
  {
    city::CityGrid g = RideCity(5000);
    g.cityIntersectThreshold = 2.0f;  // no block candidates: no intersection from any seed
    g.seedRetries = 4;
    EXPECT_FALSE(g.GenerateGrid());
    EXPECT_EQ(count_logged("gave no major intersection; generating again with seed", engine::LogLevel::Warning), 4);
    EXPECT_EQ(count_logged("City generation failed", engine::LogLevel::Error), 1);
    EXPECT_TRUE(g.parkingList.empty());
  }
  clear_logs();
  {
    city::CityGrid g = RideCity(5000);
    g.parkingLotFrequency = 1;  // every noise value divides by 1: never a lot
    g.seedRetries = 2;
    EXPECT_FALSE(g.GenerateGrid());
    EXPECT_EQ(count_logged("gave no parking lot; generating again with seed", engine::LogLevel::Warning), 2);
    EXPECT_EQ(count_logged("City generation failed", engine::LogLevel::Error), 1);
  }
}

TEST_F(Generation, ARetriedSeedIsKeptAndTheRetryIsReproducible) {
  // Small grids often have no parking lot; find a seed whose first attempt
  // fails but a retry succeeds.
  int seed = 999;
  for (; seed < 20000; ++seed) {
    city::CityGrid probe = RideCity(seed, 24, 16);
    probe.seedRetries = 0;
    if (probe.GenerateGrid()) continue;
    city::CityGrid retried = RideCity(seed, 24, 16);
    if (retried.GenerateGrid()) break;
  }
  ASSERT_LT(seed, 20000);
  city::CityGrid a = RideCity(seed, 24, 16), b = RideCity(seed, 24, 16);
  clear_logs();
  ASSERT_TRUE(a.GenerateGrid());
  EXPECT_GE(count_logged("City seed " + std::to_string(seed) + " gave no"), 1);
  EXPECT_NE(a.randomSeed, seed) << "the seed that produced the city is the one kept";
  ASSERT_TRUE(b.GenerateGrid());
  EXPECT_EQ(a.randomSeed, b.randomSeed);
  EXPECT_EQ(a._CityGrid, b._CityGrid);
  // Generating again from the kept seed gives the same city at once.
  city::CityGrid c = RideCity(a.randomSeed, 24, 16);
  c.seedRetries = 0;
  ASSERT_TRUE(c.GenerateGrid());
  EXPECT_EQ(c._CityGrid, a._CityGrid);
}

TEST_F(Generation, TinyAndThinGridsEndInACityOrAReportedFailure) {
  // Road arms, crawls and squares reach past the edges of such grids; the
  // sanitizer build checks every index stays inside.
  const int sizes[][2] = {{1, 1}, {1, 40}, {40, 1}, {2, 2}, {3, 90}, {90, 3}, {7, 7}, {25, 25}};
  for (const auto& size : sizes) {
    for (bool ride : {false, true}) {
      city::CityGrid g;
      if (ride) city::ApplyRideSceneCitySettings(g);
      g.randomSeed = 4321;
      g.cityWidth = size[0];
      g.cityHeight = size[1];
      g.seedRetries = 3;
      clear_logs();
      const bool ok = g.GenerateGrid();
      SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
      ASSERT_EQ(g._CityGrid.size(), static_cast<size_t>(size[0] * size[1]));
      if (!ok) {
        EXPECT_EQ(count_logged("City generation failed", engine::LogLevel::Error), 1);
        continue;
      }
      EXPECT_FALSE(g.parkingList.empty());
      for (int c : {g.startingSpawnIndex, g.destinationIndex, g.questIndex}) {
        ASSERT_GE(c, 0);
        ASSERT_LT(c, g.citySize);
        EXPECT_EQ(g._CityGrid[c], city::CellCode::ParkingLot);
      }
    }
  }
}

}  // namespace
