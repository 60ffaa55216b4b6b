// The desktop services' local event log: what the game reported, in order,
// one JSON object per line in the per-user data folder, and a log that
// cannot be written never stops the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/service_table.h"
#include "services/analytics/attribution_service.h"
#include "services/analytics/event_log.h"
#include "services/analytics/social_sdk.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/social_event_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

using services::AnalyticsController;

// Runs the real desktop services against a data folder and reads back the file they write, so
// these tests cover the stored format as well as the calls.
class AnalyticsEventLogTest : public testsupport::EngineTest {
 protected:
  std::filesystem::path LogFile() const { return data_dir() / "analytics_events.jsonl"; }
  // Reads the whole file afresh on each call. A missing file gives an empty list, and a line that
  // is not valid JSON throws and fails the test. The ordered JSON type is needed because the plain
  // one sorts its keys and would hide a wrong order.
  std::vector<nlohmann::ordered_json> Lines() const {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(LogFile());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
  }
  static std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> out;
    for (const auto& [k, v] : object.items()) out.push_back(k);
    return out;
  }
};

TEST_F(AnalyticsEventLogTest, WhatTheGameReportedIsReadableInOrderInTheDataFolder) {
  // Without this the tutorial event would be dropped and the line count below would be one short.
  AnalyticsController::set_platformInitialized(true);
  services::SocialEventManager::Instance();
  // Creating the social manager and stepping once writes the first two lines, the start of the SDK
  // and the activation.
  step();
  AnalyticsController::LogTutLevelEnd(2);
  AnalyticsController::LogEventSocial("level_up", {{"zone", std::string("b")}, {"after", int64_t{3}}});
  services::social_sdk()->LogPurchase(0.004, "USD", {});

  const auto lines = Lines();
  // Two lines come from social start-up, two from the single tutorial call, and one each from the
  // social event and the purchase. Later checks index into the list, so a wrong count ends the
  // test here.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["service"], "social");
  EXPECT_EQ(lines[0]["init"], true);
  EXPECT_EQ(lines[1]["activate_app"], true);
  EXPECT_EQ(lines[2]["event"], "tutorial_end_2") << "the analytics event first";
  EXPECT_EQ(lines[3]["service"], "attribution");
  EXPECT_EQ(lines[3]["event"], "af_tutorial_completion");
  EXPECT_EQ(Keys(lines[3]["values"]), (std::vector<std::string>{"af_success", "af_tutorial_id"}));
  // Attribution values are stored as text, so the level is "2" and not the number 2.
  EXPECT_EQ(lines[3]["values"]["af_tutorial_id"], "2");
  EXPECT_EQ(lines[4]["event"], "level_up");
  EXPECT_EQ(Keys(lines[4]["parameters"]), (std::vector<std::string>{"zone", "after", "test"}))
      << "parameters keep the order they were given in";
  // The caller did not pass "test"; it is added after the given parameters, which is why it is the
  // last key.
  EXPECT_EQ(lines[4]["parameters"]["test"], true);
  // An amount below one cent shows that the price is not rounded on its way to the file.
  EXPECT_DOUBLE_EQ(lines[5]["purchase"].get<double>(), 0.004);
  EXPECT_EQ(lines[5]["currency"], "USD");
  for (const auto& l : lines) {
    ASSERT_TRUE(l.contains("time_ms"));
    EXPECT_GT(l["time_ms"].get<int64_t>(), 0);
  }
}

TEST_F(AnalyticsEventLogTest, EveryLineNamesTheServiceThatWroteIt) {
  // Three services share the file; a reader tells their lines apart by
  // "service", which always follows "time_ms".
  AnalyticsController::set_platformInitialized(true);
  services::SocialEventManager::Instance();
  step();
  AnalyticsController::LogLevelComplet(7);
  services::analytics_service()->SetUserProperty("level", "7");
  AnalyticsController::LogEventSocial("level_up", {});
  AnalyticsController::LogVideoRewardEligible();

  // A null value means that only the key's presence is checked, as for "init" and "activate_app",
  // whose content the test above covers.
  struct Expected {
    const char* key;
    const char* value;
    const char* service;
  };
  const Expected expected[] = {
      {"init", nullptr, "social"},
      {"activate_app", nullptr, "social"},
      {"event", "level_complete", "analytics"},
      {"event", "af_level_achieved", "attribution"},
      {"user_property", "level", "analytics"},
      {"event", "level_up", "social"},
      {"event", "af_rewarded_ad_eligible", "attribution"},
  };
  const auto lines = Lines();
  // Must stop on a mismatch, since the loop uses the same index for both lists.
  ASSERT_EQ(lines.size(), std::size(expected));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i].dump());
    const Expected& e = expected[i];
    ASSERT_TRUE(lines[i].contains(e.key));
    if (e.value) {
      EXPECT_EQ(lines[i][e.key], e.value);
    }
    const std::vector<std::string> keys = Keys(lines[i]);
    // A line holds at least the time, the service and one key of its own. The check also protects
    // the two lookups that follow.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0], "time_ms");
    ASSERT_EQ(keys[1], "service");
    EXPECT_EQ(lines[i]["service"], e.service);
  }
}

TEST_F(AnalyticsEventLogTest, LogThatCannotBeWrittenLogsOneErrorAndPlayGoesOn) {
  // Opening this path as a file must fail while a folder holds the name.
  std::filesystem::create_directories(LogFile());  // a folder where the file should be
  // An attribution event is used because it is sent even while the platform is down. Three
  // attempts make a repeated error visible.
  for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(AnalyticsController::LogVideoRewardEligible());
  // Refused as the setting's file before anything is written: one line.
  EXPECT_EQ(count_logged("it names a folder", engine::LogLevel::Error), 1);
  // The wider search also finds one error, so the failure is not reported a second time in other
  // words.
  EXPECT_EQ(count_logged("analytics", engine::LogLevel::Error), 1);
}

TEST_F(AnalyticsEventLogTest, EmptySettingWritesNoLog) {
  // Set before the first event, so nothing has been written yet. No file and no error together
  // show that the log is off and has not failed.
  eng().settings().set("analytics.event_log", "");
  AnalyticsController::LogVideoRewardEligible();
  EXPECT_FALSE(std::filesystem::exists(LogFile()));
  EXPECT_FALSE(logged("cannot be written"));
}

}  // namespace

namespace {

TEST_F(AnalyticsEventLogTest, AnalyticsEventParametersKeepTheirOrderInTheLog) {
  AnalyticsController::set_platformInitialized(true);
  step();
  AnalyticsController::LogAdImpression("simulated_mediation", "sim", "unit-1", "INTER", 0.0021, "USD");
  std::vector<nlohmann::ordered_json> impressions;
  // Other lines may share the file, so only advert impressions with parameters are kept. Exactly
  // one must remain before its key order is compared with the order the facade sends.
  for (const auto& l : Lines())
    if (l.value("event", "") == "ad_impression" && l.contains("parameters")) impressions.push_back(l);
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(Keys(impressions[0]["parameters"]),
            (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}));
}

}  // namespace
