// The citymap tool run as a program: arguments, statistics, PNG and JSON.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "city/grid/cell_colors.h"
#include "engine/image_io.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ToolRun;

ToolRun Citymap(const std::string& args) { return testsupport::RunTool(CITYMAP_PATH, args); }

// Each string is split into arguments by the shell, and each must be refused with status 2 and a
// pointer to --help. The size cases fail for different reasons: 5000 x 5000 cells at scale 16
// would be an 80000 x 80000 picture, about 25.6 GB at four bytes a pixel, while 70000 x 70000 is
// 4.9 billion cells, more than 32 bits can count.
TEST(Citymap, BadArgumentsExitWithTwoAndOneLine) {
  for (const char* args : {"", "--seed", "--seed abc", "--seed 5 --width 0", "--seed 5 --height -3",
                           "--seed 5 --width 12x", "--seed 5 --frobnicate", "--seed 5 --scale 99",
                           // Too large to make: refused before anything is allocated.
                           "--seed 5 --width 5000 --height 5000 --scale 16 --png /dev/null",
                           "--seed 5 --width 70000 --height 70000", "--seed 5 --width 67108864 --height 1"}) {
    const ToolRun r = Citymap(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("citymap --help"), std::string::npos) << args << "\n" << r.out;
  }
}

TEST(Citymap, WritesTheMapAndItsStatistics) {
  testsupport::TempDir dir;
  const std::string png = (dir.path() / "map.png").string();
  const std::string json = (dir.path() / "map.json").string();
  const ToolRun r = Citymap("--seed 12345 --width 160 --height 90 --scale 3 --png " + png + " --json " + json);
  // Fatal on purpose: the rest of the test reads the files this run writes.
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* text : {"seed 12345", "generation:", "major intersections:", "parking lots:", "start:",
                           "destination:", "quest:", "main road", "parking lot"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  }

  const auto image = engine::read_png(png);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 160 * 3);
  EXPECT_EQ(image->height, 90 * 3);

  std::ifstream in(json);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["seed"], 12345);
  // Also fatal, since the loop below indexes the grid up to 89 * 160 + 159 = 14399.
  ASSERT_EQ(j["grid"].size(), 160u * 90u);
  // North up: cell (x, y) is the square at picture column x and picture row
  // 89 - y, in its map colour, except under the rings round the three markers.
  const auto colors = city::DefaultCellColors();
  std::vector<int> marked;
  // Markers are stored as flat cell indices, y * 160 + x: index 1000 is x = 40, y = 6.
  for (const char* key : {"startingSpawnIndex", "destinationIndex", "questIndex"}) marked.push_back(j[key].get<int>());
  int compared = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 160; ++x) {
      bool nearMarker = false;
      // Leaves out a square of 13 x 13 cells round each marker, where the rings cover the map
      // colours.
      for (int m : marked) nearMarker |= std::abs(m % 160 - x) <= 6 && std::abs(m / 160 - y) <= 6;
      if (nearMarker) continue;
      const city::MapPixel want = city::MapColorOf(j["grid"][y * 160 + x].get<int>(), colors);
      // The + 1 picks the middle pixel of the cell's 3 x 3 block, and 89 - y turns the rows over:
      // cell (0, 0) is read at pixel (1, 268).
      const uint8_t* got = image->pixel(x * 3 + 1, (89 - y) * 3 + 1);
      ASSERT_EQ((std::array<int, 4>{got[0], got[1], got[2], got[3]}), (std::array<int, 4>{want.r, want.g, want.b, want.a}))
          << x << "," << y;
      ++compared;
    }
  }
  // Keeps the loop from passing by skipping everything. Three squares of 169 cells hide at most
  // 507 of the 14400.
  EXPECT_GT(compared, 160 * 90 / 2);
  int lots = 0;
  // Cell code 8 is a parking lot, so the grid, the list and the per-code counts must agree on one
  // number.
  for (const auto& c : j["grid"]) lots += c.get<int>() == 8;
  EXPECT_EQ(static_cast<size_t>(lots), j["parkingList"].size());
  EXPECT_EQ(j["cellCounts"]["8"].get<int>(), lots);

  // The same seed again: the same city.
  const std::string json2 = (dir.path() / "again.json").string();
  // Run without --png or --scale, so the grid has to follow from the seed and the size alone.
  ASSERT_EQ(Citymap("--seed 12345 --width 160 --height 90 --json " + json2).status, 0);
  std::ifstream in2(json2);
  EXPECT_EQ(nlohmann::json::parse(in2)["grid"], j["grid"]);
}

}  // namespace
