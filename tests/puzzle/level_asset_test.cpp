// Level assets: every field is checked and a bad one (numbers out of range
// included) is reported with its path; a bad or missing asset leaves the
// screen without a level instead of crashing; the shipped levels all read.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "puzzle/level_goals/level_asset.h"
#include "tests/puzzle/puzzle_fixture.h"

using namespace puzzletest;

namespace {

// One way to spoil a good level file, and the field the refusal must name.
struct SpoiltField {
  const char* what;
  // Changes a copy of a good level in place, so each case carries a single fault.
  std::function<void(nlohmann::json&)> spoil;
  // The full path of the bad value, with list positions counted from 0, as in hint[1] for the
  // second point.
  const char* field;
};

// Taking the table by reference lets its length be deduced, so a new row needs no count to be
// updated.
template <std::size_t N>
void ExpectEachSpoilIsRefusedWithItsField(const nlohmann::json& good, const SpoiltField (&cases)[N]) {
  for (const SpoiltField& c : cases) {
    // A fresh copy for each row; otherwise an earlier fault could be the one reported for a later
    // row.
    nlohmann::json j = good;
    c.spoil(j);
    const puzzle::LevelParseResult r = puzzle::ParseLevelData(j);
    EXPECT_FALSE(r.data) << c.what;
    // The whole path is compared, so naming just the parent, such as walls for walls.bottom, would
    // fail.
    EXPECT_EQ(r.field, c.field) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
  }
}

TEST(LevelAssetParse, EveryBadFieldIsNamed) {
  // In these braces a list of pairs that each begin with text becomes a JSON object, and other
  // lists become arrays: {{"ink", 0.5}} is an object, {{0, 0}, {1, 1}} a list of two points.
  const SpoiltField cases[] = {
      {"no type", [](auto& j) { j.erase("typeLevel"); }, "typeLevel"},
      {"unknown type", [](auto& j) { j["typeLevel"] = "Paint"; }, "typeLevel"},
      {"type not text", [](auto& j) { j["typeLevel"] = 1; }, "typeLevel"},
      {"no task", [](auto& j) { j.erase("Description"); }, "Description"},
      {"empty picture", [](auto& j) { j["first"] = nlohmann::json::array(); }, "first"},
      {"shape kind", [](auto& j) { j["success"][0] = {{"square", 1}, {"fill", "#ffffff"}}; }, "success[0]"},
      {"bad colour", [](auto& j) { j["first"][0]["fill"] = "orange"; }, "first[0].fill"},
      {"no paint", [](auto& j) { j["first"][0].erase("fill"); }, "first[0]"},
      {"short polygon", [](auto& j) { j["first"][0]["polygon"] = {{0, 0}, {1, 1}}; }, "first[0].polygon"},
      {"hint point", [](auto& j) { j["hint"][1] = {1, "2"}; }, "hint[1]"},
      {"hint not list", [](auto& j) { j["hint"] = 3; }, "hint"},
      {"missing wall", [](auto& j) { j["walls"].erase("bottom"); }, "walls.bottom"},
      {"wall size", [](auto& j) { j["walls"]["top"]["size"] = {1}; }, "walls.top.size"},
      {"flat wall", [](auto& j) { j["walls"]["left"]["size"] = {0, 3}; }, "walls.left.size"},
      {"wall without position", [](auto& j) { j["walls"]["right"].erase("position"); }, "walls.right.position"},
      {"no icon anchor", [](auto& j) { j.erase("iconSuccess"); }, "iconSuccess"},
      {"animation name", [](auto& j) { j["successAnimations"][1] = 2; }, "successAnimations[1]"},
      {"distance", [](auto& j) { j["distance"] = "far"; }, "distance"},
      {"brush size not whole", [](auto& j) { j["erSize"] = 2.5; }, "erSize"},
      {"brush size negative", [](auto& j) { j["erSize"] = -1; }, "erSize"},
      {"brush size huge", [](auto& j) { j["erSize"] = 100000; }, "erSize"},
      {"shape not an object", [](auto& j) { j["shape"] = 1.5; }, "shape"},
      {"ink budget below the answer", [](auto& j) { j["shape"] = {{"ink", 0.5}}; }, "shape.ink"},
      {"corridor too wide", [](auto& j) { j["shape"] = {{"corridor", 9}}; }, "shape.corridor"},
      {"answer path of one point", [](auto& j) { j["shape"] = {{"path", {{0, 0}}}}; }, "shape.path"},
      {"answer path point", [](auto& j) { j["shape"] = {{"path", {{0, 0}, {1, "x"}}}}; }, "shape.path[1]"},
  };
  const nlohmann::json good = MakeLevel("Draw", {{0, 0}, {1, 1}});
  // Shows that the unspoilt level reads; without this, a fault in the sample itself could account
  // for the refusals below.
  ASSERT_TRUE(puzzle::ParseLevelData(good).data);
  ExpectEachSpoilIsRefusedWithItsField(good, cases);
}

// Numbers the physics cannot take: not finite once read as float, or far
// beyond the few units a level spans.
TEST(LevelAssetParse, NumbersOutOfRangeAreNamed) {
  // JSON text has no way to write this value, so it is put straight into the parsed tree.
  const double nan = std::nan("");
  // Two kinds of bad number are mixed here. 1e39 and 3e38 * 10 are finite as double but exceed
  // float's largest value, about 3.4e38, while -1e6, 1e5 and 101 fit a float and are refused for
  // being too far out.
  const SpoiltField cases[] = {
      {"hint beyond float", [](auto& j) { j["hint"][0][0] = 1e39; }, "hint[0][0]"},
      {"hint far away", [](auto& j) { j["hint"][1][1] = -1e6; }, "hint[1][1]"},
      {"wall size not a number", [nan](auto& j) { j["walls"]["top"]["size"][0] = nan; }, "walls.top.size[0]"},
      {"wall position huge", [](auto& j) { j["walls"]["left"]["position"][0] = -1e300; }, "walls.left.position[0]"},
      {"distance beyond float", [](auto& j) { j["distance"] = 3e38 * 10; }, "distance"},
      {"picture point", [](auto& j) { j["first"][0]["polygon"][2][0] = 101; }, "first[0].polygon[2][0]"},
      {"icon anchor", [](auto& j) { j["iconSuccess"][1] = 1e20; }, "iconSuccess[1]"},
      {"answer path far away", [](auto& j) { j["shape"] = {{"path", {{0, 0}, {1e5, 0}}}}; }, "shape.path[1][0]"},
  };
  nlohmann::json good = MakeLevel("Draw", {{0, 0}, {1, 1}});
  // Together with the refused 101 above, this pins the limit: 100 itself is accepted.
  good["walls"]["bottom"]["size"] = {100, 0.3};  // at the limit: still a level
  ASSERT_TRUE(puzzle::ParseLevelData(good).data);
  ExpectEachSpoilIsRefusedWithItsField(good, cases);
}

TEST(LevelAssetParse, ReadsEveryField) {
  nlohmann::json j = MakeLevel("Delete", {{0, 0}, {1, 2}, {-1, 0.5f}});
  j["distance"] = 1.2;
  j["walls"]["top"]["position"] = {0, 4};
  j["first"][0]["stroke"] = "#10203040";
  j["erSize"] = 20;
  const auto r = puzzle::ParseLevelData(j);
  ASSERT_TRUE(r.data) << r.field << " " << r.message;
  const puzzle::LevelData& d = *r.data;
  EXPECT_EQ(d.typeLevel, puzzle::TypeLevel::Delete);
  EXPECT_EQ(d.Description, "Test level");
  ASSERT_EQ(d.hint.size(), 3u);
  EXPECT_EQ(d.hint[1], glm::vec2(1, 2));
  EXPECT_FLOAT_EQ(d.distance, 1.2f);
  // Index 3 is the top wall, whose position was set above; index 0 is one of the tall, narrow side
  // walls.
  EXPECT_EQ(d.walls[3].position, glm::vec2(0, 4));
  EXPECT_EQ(d.walls[0].size, glm::vec2(0.3f, 40));
  EXPECT_EQ(d.successAnimations, (std::vector<std::string>{"pop", "idle"}));
  // The last pair of digits is the opacity: 0x40 is 64, and 64 / 255 is about 0.25.
  EXPECT_NEAR(d.first[0].stroke.a, 0x40 / 255.0f, 1e-6f);
  EXPECT_NEAR(d.first[0].fill.r, 1.0f, 1e-6f);
  EXPECT_EQ(d.erSize, 20);
}

// Every hint point costs a trigger and a check per stroke: a file with
// thousands is refused with its count, as a number out of range is, before
// any point is read (a level with 20,000 used to stall for minutes).
TEST(LevelAssetParse, TooManyPointsAreRefusedWithTheirCount) {
  struct Case {
    const char* field;
    size_t count;
    bool refused;
  };
  // The hint limit is tested on both sides: exactly kMaxHintPoints reads, one more is refused.
  for (const Case c : {Case{"hint", static_cast<size_t>(puzzle::kMaxHintPoints), false},
                       Case{"hint", static_cast<size_t>(puzzle::kMaxHintPoints) + 1, true}, Case{"hint", 20000, true},
                       Case{"shape.path", static_cast<size_t>(puzzle::kMaxShapePathPoints), false},
                       Case{"shape.path", 20000, true}}) {
    nlohmann::json j = MakeLevel("Draw", {});
    nlohmann::json pts = nlohmann::json::array();
    // Points 0.001 apart keep even the last of 20,000 at x = 19.999, well inside the allowed
    // range, so the count is the one thing that can be refused.
    for (size_t i = 0; i < c.count; ++i) pts.push_back({0.001 * static_cast<double>(i), 0.0});
    if (std::string(c.field) == "hint") {
      j["hint"] = pts;
    } else {
      j["shape"] = {{"path", pts}};
    }
    const puzzle::LevelParseResult r = puzzle::ParseLevelData(j);
    EXPECT_EQ(!r.data, c.refused) << c.field << " " << c.count;
    if (!c.refused) continue;
    EXPECT_EQ(r.field, c.field);
    // The message must give the number of points found, not just say that there are too many.
    EXPECT_NE(r.message.find(std::to_string(c.count)), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("limit"), std::string::npos) << r.message;
  }
}

TEST(LevelAssetParse, TheShapeRuleIsOptionalAndReadWhenGiven) {
  nlohmann::json j = MakeLevel("Draw", {{0, 0}, {1, 1}});
  const auto plain = puzzle::ParseLevelData(j);
  ASSERT_TRUE(plain.data);
  // Absent stays distinct from zero: ink and corridor hold no value, and the path is empty.
  EXPECT_FALSE(plain.data->shape.ink);
  EXPECT_FALSE(plain.data->shape.corridor);
  EXPECT_TRUE(plain.data->shape.path.empty());
  j["shape"] = {{"ink", 1.3}, {"corridor", 0.45}, {"path", {{0, 0}, {0.5, 0.6}, {1, 1}}}};
  const auto r = puzzle::ParseLevelData(j);
  ASSERT_TRUE(r.data) << r.field << " " << r.message;
  EXPECT_FLOAT_EQ(*r.data->shape.ink, 1.3f);
  EXPECT_FLOAT_EQ(*r.data->shape.corridor, 0.45f);
  ASSERT_EQ(r.data->shape.path.size(), 3u);
  EXPECT_EQ(r.data->shape.path[1], glm::vec2(0.5f, 0.6f));
}

class LevelAssetTest : public GamePlayTest {};

TEST_F(LevelAssetTest, ShippedLevelsAllReadAndMixBothTypes) {
  int draw = 0, del = 0;
  std::set<std::string> tasks;
  // Counts up until a number has no file, so a gap in the numbering ends the loop early; the
  // minimum of 30 levels below would catch a gap near the start.
  for (int n = 1;; ++n) {
    if (!eng().resources().locate(puzzle::LevelAssetPath(n))) break;
    std::string error;
    auto d = puzzle::ReadLevelData(puzzle::LevelAssetPath(n), error);
    ASSERT_TRUE(d) << error;
    (d->typeLevel == puzzle::TypeLevel::Draw ? draw : del)++;
    tasks.insert(d->Description);
    EXPECT_GE(d->hint.size(), 3u) << n;
  }
  EXPECT_GE(draw + del, 30);
  EXPECT_GT(draw, 0);
  EXPECT_GT(del, 0);
  // The set drops repeated texts, so two levels sharing a task make it smaller than the number of
  // levels read.
  EXPECT_EQ(tasks.size(), static_cast<size_t>(draw + del));  // every level has its own task
}

TEST_F(LevelAssetTest, BadLevelFileLeavesTheScreenWithoutALevel) {
  struct Case {
    nlohmann::json file;
    const char* expect;
  };
  nlohmann::json wrong_type = MakeLevel("Draw", {{0, 0}});
  wrong_type["hint"][0] = "here";
  nlohmann::json beyond_float = MakeLevel("Draw", {{0, 0}, {1, 0}});
  beyond_float["hint"][1][0] = 1e39;
  // The hint is left empty, so the wall is the one bad part; 1e30 fits a float but lies far beyond
  // the allowed range.
  nlohmann::json huge_wall = MakeLevel("Draw", {});
  huge_wall["walls"]["left"]["size"][1] = 1e30;
  nlohmann::json wall_at_origin = MakeLevel("Draw", {{0, 0}});
  wall_at_origin["walls"]["bottom"].erase("position");
  // The first file is text cut off after a key, so it fails before any field is looked at; the
  // others parse as JSON and must be refused by field.
  const Case cases[] = {{nlohmann::json("{\"typeLevel\": "), "does not parse"},
                        {wrong_type, "field 'hint[0]'"},
                        {beyond_float, "field 'hint[1][0]'"},
                        {huge_wall, "field 'walls.left.size[1]'"},
                        {wall_at_origin, "field 'walls.bottom.position'"}};
  for (const Case& c : cases) {
    level_files["Level1"] = c.file;
    // The record keeps pointing at the bad level: every start meets it again.
    for (int start = 0; start < 2; ++start) {
      restart();
      // Cleared after the restart and before the game starts, so the count below covers this start
      // alone.
      clear_logs();
      StartGame();
      int lines = 0;
      for (auto& l : logs)
        if (l.level == engine::LogLevel::Error) {
          ++lines;
          EXPECT_NE(l.text.find("GPlayLevel/Level1"), std::string::npos) << l.text;
          EXPECT_NE(l.text.find(c.expect), std::string::npos) << l.text;
        }
      // One line per start: the error must be reported, but not repeated by every part that finds
      // no level.
      EXPECT_EQ(lines, 1) << c.expect;
      EXPECT_EQ(level(), nullptr);
      EXPECT_EQ(record().Level_Last_Play, 1);
      // Writes the record out so that the next restart can meet the same level number again.
      progress::UserDataManager::Instance().Save();
    }
    // Nothing half-built from the refused file may stay under the level's parent, although the
    // label still shows its number.
    EXPECT_EQ(gpm().parentLevel->transform().child_count(), 0);
    EXPECT_EQ(gpm().textLevel->text, "LEVEL 1");
    // The drawing tool has nothing to work on and the game goes on.
    drag({px({0, 0}), px({1, 0}), px({1, 1})});
    EXPECT_EQ(engine::find_with_tag("line"), nullptr);
    // Another level still plays.
    GoTo(2);
    ASSERT_NE(level(), nullptr);
  }
}

}  // namespace
