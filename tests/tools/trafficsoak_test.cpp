// The traffic soak's checker on small traces made to break one rule each.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;

// One traffic line a second for `seconds`; `agents(t)` gives that second's agents.
std::string Trace(const testsupport::TempDir& dir, int seconds, const std::function<json(int)>& agents,
                  int cars = 1) {
  // The file name is fixed, so a second trace in the same folder replaces the first. The stream
  // closes when the function returns, which puts the whole trace on disk before the checker opens
  // it.
  const std::string file = (dir.path() / "t.jsonl").string();
  std::ofstream out(file);
  for (int t = 0; t < seconds; ++t) {
    // The car count comes from its own parameter and not from the agents listed, so a case can
    // claim three cars against maxCars 2 while listing one that drives normally.
    json line = {{"t", static_cast<double>(t)}, {"event", "traffic"}, {"cars", cars}, {"bicycles", 0},
                 {"pedestrians", 0}, {"maxCars", 2}, {"maxBicycles", 1}, {"maxPedestrians", 1},
                 {"spawned", 2}, {"released", 0}, {"ragdolls", 0}, {"rider", {500.0, 500.0}},
                 {"agents", agents(t)}};
    out << line.dump() << "\n";
  }
  return file;
}

// [id, kind, x, z, y, yaw, cell code, halt, target distance, target]
json Car(int id, double x, double z, double yaw = 0.0, int code = 3) {
  return json::array({id, "car", x, z, 0.0, yaw, code, 0, 5.0, "Exit"});
}
// Someone standing (pedestrians are never held to the 5 m rule themselves).
json Person(int id, double x, double z) { return json::array({id, "human", x, z, 0.15, 0.0, 3, 0, 1.0, "Exit"}); }

testsupport::ToolRun Check(const std::string& file) { return testsupport::RunTool(TRAFFICSOAK_PATH, "--check " + file); }

TEST(TrafficSoak, FlowingTrafficPassesAndEachBrokenRuleFails) {
  // Each case gives the agents, the expected verdict and a piece of the report that must appear,
  // so a trace has to fail for the intended reason. Traces last 40 s, t = 0 .. 39; the expected
  // count of 10 matches the ten lines, t = 30 .. 39, that have 30 s of trace behind them. The
  // crawling car covers 30 * 0.13 = 3.9 m in that time, under the 5 m rule.
  struct Case {
    const char* what;
    std::function<json(int)> agents;
    int cars;
    bool ok;
    const char* says;
  } cases[] = {
      {"a car driving north", [](int t) { return json::array({Car(1, 0, t * 2.0)}); }, 1, true, "traffic flows"},
      {"a car standing 40 s with nothing ahead", [](int) { return json::array({Car(1, 0, 0)}); }, 1, false,
       "stuck 10 (1 agents)"},
      {"the same car waiting 5 m behind someone",
       [](int) { return json::array({Car(1, 0, 0), Person(2, 0, 5.0 + 2.1)}); }, 1, true, "held up by someone ahead 10"},
      {"someone beside it, not ahead", [](int) { return json::array({Car(1, 0, 0), Person(2, 5.0, 0)}); }, 1,
       false, "stuck 10"},
      {"someone 9 m ahead, too far", [](int) { return json::array({Car(1, 0, 0), Person(2, 0, 9.0 + 2.1)}); }, 1,
       false, "stuck 10"},
      {"a car crawling 4 m in each 30 s", [](int t) { return json::array({Car(1, 0, t * 0.13)}); }, 1, false,
       "stuck"},
      {"a car on a building cell",
       [](int t) { return json::array({Car(1, 0, t * 2.0, 0, t == 20 ? 13 : 3)}); }, 1, false,
       "off the streets 1"},
      {"a car under the road",
       [](int t) {
         // The car keeps moving at 2 m a second, so the height is the only thing wrong.
         json c = Car(1, 0, t * 2.0);
         // Element 4 is y. One bad second out of 40 must be reported as exactly 1.
         if (t == 5) c[4] = -3.0;
         return json::array({c});
       },
       1, false, "below the ground 1"},
      {"a NaN position",
       [](int t) {
         json c = Car(1, 0, t * 2.0);
         // Element 2 is x.
         if (t == 7) c[2] = nullptr;  // what the trace writes for NaN
         return json::array({c});
       },
       1, false, "not finite 1"},
      {"three cars over a cap of two", [](int t) { return json::array({Car(1, 0, t * 2.0)}); }, 3, false,
       "over a cap 40"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const testsupport::ToolRun r = Check(Trace(dir, 40, c.agents, c.cars));
    // Status 1 means the trace was read and broke a rule.
    EXPECT_EQ(r.status, c.ok ? 0 : 1) << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << "\n" << r.out;
  }
}

// Status 2 is kept apart from the 1 of a broken rule, so a caller can tell a check that never ran
// from traffic that failed it.
TEST(TrafficSoak, AMissingTraceOrBadArgumentsExitTwo) {
  EXPECT_EQ(testsupport::RunTool(TRAFFICSOAK_PATH, "--check /nonexistent/t.jsonl").status, 2);
  EXPECT_EQ(testsupport::RunTool(TRAFFICSOAK_PATH, "").status, 2);
  EXPECT_EQ(testsupport::RunTool(TRAFFICSOAK_PATH, "--frames 0 --game x").status, 2);
}

}  // namespace
