// The demo as the shops see it: the whole program run headless with --demo,
// its trace read back, and the save file it leaves decoded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(INKRIDE_BINARY_DIR) / "game" / "inkride";
const fs::path kSavetool = fs::path(INKRIDE_BINARY_DIR) / "tools" / "savetool";

std::vector<nlohmann::json> ReadTrace(const fs::path& file) {
  std::vector<nlohmann::json> events;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) events.push_back(nlohmann::json::parse(line));
  return events;
}

// Index of the first event at or after `from` matching `match`, or -1.
template <class Match>
int Find(const std::vector<nlohmann::json>& events, size_t from, Match match) {
  for (size_t i = from; i < events.size(); ++i)
    if (match(events[i])) return static_cast<int>(i);
  return -1;
}

TEST(DemoShops, TheDemoBuysAPenDrawsWithItAndTheSaveKeepsIt) {
  if (!fs::exists(kProgram) || !fs::exists(kSavetool)) GTEST_SKIP() << "inkride or savetool is not built";
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data", trace = dir.path() / "trace.jsonl";
  const testsupport::ToolRun run =
      testsupport::RunTool(kProgram, "--headless --demo --data-dir '" + data.string() + "' --trace '" + trace.string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<nlohmann::json> ev = ReadTrace(trace);
  auto is = [](const char* name) { return [name](const nlohmann::json& e) { return e.value("event", "") == name; }; };

  // With too few gems: the free-gem popup, a slot taken and saved.
  const int free_gem = Find(ev, 0, [](const nlohmann::json& e) {
    return e.value("event", "") == "popup" && e.value("name", "") == "free_gem" && e.value("open", false);
  });
  ASSERT_GE(free_gem, 0) << "the free-gem popup never opened";
  EXPECT_GE(Find(ev, static_cast<size_t>(free_gem), [](const nlohmann::json& e) {
              return e.value("event", "") == "record_saved" && e.value("after", "") == "free_gem_slot";
            }),
            0);
  // An eraser chosen in a rub-out level.
  EXPECT_GE(Find(ev, 0, [](const nlohmann::json& e) {
              return e.value("event", "") == "item_selected" && e.value("kind", "") == "eraser";
            }),
            0);

  // A pen bought for 100 gems, chosen, saved, and a level won after it.
  const int bought = Find(ev, 0, [](const nlohmann::json& e) {
    return e.value("event", "") == "item_bought" && e.value("kind", "") == "pen";
  });
  ASSERT_GE(bought, 0) << "no pen was bought";
  const int pen = ev[static_cast<size_t>(bought)].value("id", -1);
  EXPECT_GT(pen, 0);
  EXPECT_EQ(ev[static_cast<size_t>(bought)].value("price", 0), 100);
  const int saved = Find(ev, static_cast<size_t>(bought), [](const nlohmann::json& e) {
    return e.value("event", "") == "record_saved" && e.value("after", "") == "purchase";
  });
  EXPECT_GE(saved, 0);
  EXPECT_GE(Find(ev, static_cast<size_t>(bought), is("level_won")), 0) << "no level was drawn with the new pen";

  const testsupport::ToolRun decoded = testsupport::RunTool(kSavetool, "decode '" + (data / "GameData.dat").string() + "'");
  ASSERT_EQ(decoded.status, 0) << decoded.out;
  const nlohmann::json record = nlohmann::json::parse(decoded.out);
  ASSERT_GT(record["UnlockPen"].size(), static_cast<size_t>(pen));
  EXPECT_TRUE(record["UnlockPen"][static_cast<size_t>(pen)].get<bool>());
  EXPECT_EQ(record["PenSelected"].get<int>(), pen);
}

}  // namespace
