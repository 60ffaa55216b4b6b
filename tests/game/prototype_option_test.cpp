// --prototype: the program opens the prototype's loader scene, unless a
// scene is named as well.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/options.h"

namespace {

// Checks how the option parser picks the scene to open. This helper puts a program name in front,
// as the parser expects of a command line, and hands over pointers into its own copy of the texts;
// the table test then compares the results.
std::optional<game::Options> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "inkride");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return game::parse_options(static_cast<int>(argv.size()), argv.data(), error);
}

// A named scene wins whichever option comes first, so the table has both orders.
TEST(PrototypeOption, OpensTheLoaderSceneUnlessASceneIsNamed) {
  struct Case {
    std::vector<std::string> args;
    bool prototype;
    const char* scene;
  };
  const Case cases[] = {
      {{"--prototype"}, true, "PrototypeLoader"},
      {{"--headless", "--prototype", "--frames", "5"}, true, "PrototypeLoader"},
      {{"--prototype", "--scene", "PrototypeLevel3"}, true, "PrototypeLevel3"},
      {{"--scene", "BikeTrack", "--prototype"}, true, "BikeTrack"},
      {{"--headless"}, false, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    auto o = Parse(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->prototype, c.prototype);
    EXPECT_EQ(o->scene, c.scene);
  }
  EXPECT_NE(game::usage().find("--prototype"), std::string::npos);
}

}  // namespace
