// The level checker, run as a program on a copy of the assets with one level
// spoilt: it names the level and what is wrong, goes on with the others and
// exits 1, instead of dying on the bad level.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

}  // namespace
