// The save-file tool, run as a program: decode, encode and check, and its
// answer to bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "progress/user_data/global_constants.h"
#include "progress/user_data/save_file.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ToolRun;

// The path points into the build tree, so these tests run whatever savetool was last built there,
// not code linked into the test program.
const fs::path kTool = fs::path(INKRIDE_BINARY_DIR) / "tools" / "savetool";

// RunTool waits for the program and hands back its exit status and its printed text, which the
// tests read as status and out.
ToolRun Tool(const std::string& args) { return testsupport::RunTool(kTool, args); }

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so the tool started next sees the whole text.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

class SavetoolTest : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running, so a build without the tool reports
  // skipped tests rather than failures.
  void SetUp() override {
    if (!fs::exists(kTool)) GTEST_SKIP() << "savetool is not built";
  }
  // The arguments travel as one string, so the path is quoted to stay one argument even with a
  // space in the temporary directory. The name itself must not contain a single quote.
  std::string Path(const char* name) const { return "'" + (dir.path() / name).string() + "'"; }
  testsupport::TempDir dir{"inkride-savetool"};
};

TEST_F(SavetoolTest, EncodeThenDecodeGivesTheSameJsonInFieldOrder) {
  progress::UserData d = progress::NewUserData(3, 2);
  d.Gem = 420;
  d.dayLogin = "03/25/2024 10:00:00";
  // An absent version must come out as an explicit null in the JSON, as the hand-built object
  // expects, and not be dropped.
  d.CurrentVersion.reset();
  // ordered_json keeps the order of insertion, where plain json would sort the keys and hide a
  // change of order.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Built by hand in the record's order, so a change of order in the tool shows.
  j["Level_Unlock"] = 1; j["Level_Last_Play"] = 1; j["End_Tut_Level1"] = false; j["End_Tut_Level2"] = false;
  j["End_Tut_Level3"] = false; j["Gem"] = 420; j["Count_Hint"] = 2; j["Count_Play_Game"] = 0;
  j["Count_Ads_Reward"] = 0; j["Count_Ads_Gem"] = 0; j["SoundEnabled"] = true; j["MusicEnabled"] = true;
  j["VibrationEnabled"] = false; j["RemoveAds"] = false; j["CurrentVersion"] = nullptr; j["StarRateGame"] = 0;
  j["UnlockPen"] = {true, false, false}; j["PenSelected"] = 0; j["UnlockEraser"] = {true, false};
  j["EraserSelected"] = 0; j["Count_Login_Day"] = 0; j["Count_Claim_Login_Day"] = 0;
  j["dayLogin"] = "03/25/2024 10:00:00";
  WriteText(dir.path() / "in.json", j.dump());

  const ToolRun encode = Tool("encode " + Path("in.json") + " " + Path("GameData.dat"));
  ASSERT_EQ(encode.status, 0) << encode.out;
  // The tool was given no --key, so this read succeeds only if encode falls back to the same
  // default key.
  const progress::SaveReadResult read = progress::ReadSaveFile(dir.path() / "GameData.dat", progress::DesEncryption(progress::GlobalConstants::DefaultDesKey));
  ASSERT_TRUE(read.record) << read.error;
  EXPECT_EQ(*read.record, d);

  const ToolRun decode = Tool("decode " + Path("GameData.dat"));
  ASSERT_EQ(decode.status, 0) << decode.out;
  // Parsing and dumping again removes differences in spacing, while the field order still counts
  // in the comparison.
  EXPECT_EQ(nlohmann::ordered_json::parse(decode.out).dump(), j.dump());

  const ToolRun check = Tool("check " + Path("GameData.dat"));
  EXPECT_EQ(check.status, 0);
  EXPECT_NE(check.out.find("loads"), std::string::npos) << check.out;
}

TEST_F(SavetoolTest, KeyOptionAndBadInputs) {
  WriteText(dir.path() / "in.json", "{}");
  progress::UserData d = progress::NewUserData(1, 1);
  std::string error;
  // The file is encrypted under a key other than the default, so the same file loads with --key k2
  // and fails in the first case below, which leaves the key out.
  const auto bytes = progress::EncodeSaveBytes(d, progress::DesEncryption("k2"), &error);
  ASSERT_TRUE(progress::WriteFileSafely(dir.path() / "k2.dat", bytes).ok);
  EXPECT_EQ(Tool("check " + Path("k2.dat") + " --key k2").status, 0);
  WriteText(dir.path() / "wrong_type.json", R"({"Level_Unlock": "one"})");
  WriteText(dir.path() / "not_json.json", "{");

  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"check " + Path("k2.dat"), "does not load: cannot be decrypted"},
      {"decode " + Path("missing.dat"), "missing"},
      {"encode " + Path("in.json") + " " + Path("out.dat"), "missing field Level_Unlock"},
      {"encode " + Path("wrong_type.json") + " " + Path("out.dat"), "Level_Unlock must be a 32-bit integer"},
      {"encode " + Path("not_json.json") + " " + Path("out.dat"), "not JSON"},
      // A command line it cannot use: one line and exit 2.
      {"decode", "savetool --help"},
      {"frobnicate x", "savetool --help"},
      {"decode " + Path("k2.dat") + " --key", "--key needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun r = Tool(c.args);
    const std::string said = c.message;
    // The expected status is derived from the message: text naming --help or starting with --key
    // means an unusable command line and 2, anything else means 1. So "--key needs a value" wants
    // 2 and "not JSON" wants 1. A new case must fit this rule.
    EXPECT_EQ(r.status, said.find("--help") != std::string::npos || said.starts_with("--key") ? 2 : 1)
        << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  // Three of the cases name out.dat as their target, and a refused encode must not leave even a
  // partial file there.
  EXPECT_FALSE(fs::exists(dir.path() / "out.dat"));
}

}  // namespace
