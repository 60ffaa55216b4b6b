// The level checker, run as a program on a copy of the assets with one level
// spoilt: it names the level and what is wrong, goes on with the others and
// exits 1, instead of dying on the bad level; and on hand-made levels that are
// solvable but unfair, each reported with the check that catches it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTool = fs::path(INKRIDE_BINARY_DIR) / "tools" / "levelcheck";

using testsupport::ToolRun;

ToolRun RunLevelcheck(const std::string& args) { return testsupport::RunTool(kTool, args); }

TEST(LevelcheckTool, ReportsABadLevelAndChecksTheRest) {
  if (!fs::exists(kTool)) GTEST_SKIP() << "levelcheck is not built";
  struct Case {
    const char* what;
    const char* spoil;  // a number to put in level 2's first hint point, or "" to remove level 2
    const char* expect;
  };
  const Case cases[] = {
      {"beyond float", "1e39", "field 'hint[0][0]'"},
      {"beyond the physics", "-25000", "field 'hint[0][0]'"},
      {"missing in the middle", "", "GPlayLevel/Level2 not found"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir{"inkride-levelcheck-assets"};
    const fs::path assets = dir.path() / "assets";
    fs::copy(INKRIDE_ASSET_DIR, assets, fs::copy_options::recursive);
    const fs::path level2 = assets / "GPlayLevel" / "Level2.json";
    if (std::string(c.spoil).empty()) {
      fs::remove(level2);
    } else {
      nlohmann::json j = nlohmann::json::parse(std::ifstream(level2));
      j["hint"][0][0] = std::stod(c.spoil);
      std::ofstream(level2) << j.dump();
    }
    const ToolRun r = RunLevelcheck("--assets '" + assets.string() + "' 1 2 3");
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("FAIL level 2"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("ok   level 1"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("ok   level 3"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("2 of 3 levels pass"), std::string::npos) << c.what << "\n" << r.out;
  }
}

// A level as the generator writes it: a picture, the hint points and four
// walls the level moves next to them at `distance`.
nlohmann::json HandMadeLevel(const char* type, const std::vector<std::pair<double, double>>& hint, double distance,
                             nlohmann::json rule = nullptr) {
  nlohmann::json pts = nlohmann::json::array();
  for (auto& [x, y] : hint) pts.push_back({x, y});
  const nlohmann::json shape = {{"polygon", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, {"fill", "#c98b4e"}};
  auto wall = [](double w, double h) { return nlohmann::json{{"size", {w, h}}, {"position", {0, 0}}}; };
  nlohmann::json level = {{"typeLevel", type},
          {"Description", "Task_Cup_Handle"},
          {"first", {shape}},
          {"success", {shape}},
          {"hint", pts},
          {"walls", {{"left", wall(0.3, 40)}, {"right", wall(0.3, 40)}, {"bottom", wall(40, 0.3)}, {"top", wall(40, 0.3)}}},
          {"iconSuccess", {1.8, 2.2}},
          {"successAnimations", {"entrance", "idle"}},
          {"distance", distance}};
  if (!rule.is_null()) level["shape"] = rule;
  return level;
}

TEST(LevelcheckTool, ReportsAnUnfairLevelWithTheCheckThatCatchesIt) {
  if (!fs::exists(kTool)) GTEST_SKIP() << "levelcheck is not built";
  struct Case {
    const char* what;
    nlohmann::json level;
    const char* check;     // the check named in the report
    const char* fair;      // a check the level passes, so not named
  };
  const Case cases[] = {
      // A short stick with its walls far off and a shape rule that lets any ink
      // anywhere: a zig-zag over it wins.
      {"a scribble wins",
       HandMadeLevel("Draw", {{0.5, 0.8}, {0.5, 0.2}, {0.5, -0.4}, {0.5, -1.0}}, 1.8, {{"ink", 4.0}, {"corridor", 2.0}}),
       "[zigzag_points_0.25_across]", "[hint]"},
      // No gap between the points and the walls: the answer itself touches them.
      {"the hint path crosses a wall", HandMadeLevel("Draw", {{-1.0, 0.5}, {0.0, -0.5}, {1.0, 0.5}, {1.5, -1.0}}, 0.0),
       "[hint]", "[tap]"},
      // Walls that hug the points: the answer drawn a little larger touches one.
      {"a larger answer fails", HandMadeLevel("Draw", {{-2.0, 1.5}, {0.0, -1.5}, {2.0, 1.5}}, 0.25), "[scaled_1.1]",
       "[hint]"},
      // The eraser reaches 0.6 beyond the finger; with a lax shape rule and the
      // walls far off, rubbing beside the part still passes every point.
      {"rubbing beside wins",
       HandMadeLevel("Delete", {{-1.0, 1.0}, {0.0, 0.9}, {1.0, 1.0}}, 1.8, {{"ink", 4.0}, {"corridor", 2.0}}),
       "[beside_", "[hint]"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir{"inkride-levelcheck-unfair"};
    const fs::path assets = dir.path() / "assets";
    fs::copy(INKRIDE_ASSET_DIR, assets, fs::copy_options::recursive);
    std::ofstream(assets / "GPlayLevel" / "Level2.json") << c.level.dump();
    const ToolRun r = RunLevelcheck("--assets '" + assets.string() + "' 1 2");
    EXPECT_EQ(r.status, 1) << c.what << "\n" << r.out;
    const std::string head = std::string("FAIL level 2 (") + c.level["typeLevel"].get<std::string>() + ") " + c.check;
    EXPECT_NE(r.out.find(head), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_EQ(r.out.find(std::string("FAIL level 2 (") + c.level["typeLevel"].get<std::string>() + ") " + c.fair),
              std::string::npos)
        << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("ok   level 1"), std::string::npos) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("1 of 2 levels pass"), std::string::npos) << c.what << "\n" << r.out;
  }
}

TEST(LevelcheckTool, ChecksImposterLevelsTheSameWay) {
  if (!fs::exists(kTool)) GTEST_SKIP() << "levelcheck is not built";
  testsupport::TempDir dir{"inkride-levelcheck-imposter"};
  const fs::path assets = dir.path() / "assets";
  fs::copy(INKRIDE_ASSET_DIR, assets, fs::copy_options::recursive);
  fs::create_directories(assets / "LevelImposter");
  fs::copy_file(assets / "GPlayLevel" / "Level1.json", assets / "LevelImposter" / "Level1.json",
                fs::copy_options::overwrite_existing);
  std::ofstream(assets / "LevelImposter" / "Level2.json")
      << HandMadeLevel("Draw", {{0.5, 0.8}, {0.5, 0.2}, {0.5, -0.4}, {0.5, -1.0}}, 1.8, {{"ink", 4.0}, {"corridor", 2.0}})
             .dump();
  const ToolRun r = RunLevelcheck("--assets '" + assets.string() + "' --imposter 1 --imposter 2");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("ok   imposter level 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FAIL imposter level 2 (Draw) [zigzag_points_"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 of 2 levels pass"), std::string::npos) << r.out;
  EXPECT_EQ(RunLevelcheck("--imposter x").status, 2);
}

}  // namespace
