// The analytics facade: every event of both tables with its parameters in
// order (analytics first, then attribution), sends dropped or deferred while
// the platform is down, user properties at boot and at quit, social events,
// app activations and failures that never reach the caller.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/service_table.h"
#include "framework/profile/use_profile.h"
#include "services/analytics/event_log_controller.h"
#include "services/analytics/social_event_manager.h"
#include "tests/services/ads_fixture.h"

namespace {

using services::AnalyticsController;
using services::AnalyticsParameter;

// Analytics and attribution sends written to one list, so their order shows.
struct Journal {
  std::vector<std::string> lines;
  // When set, both journal services throw before they write, so a failed send leaves no line
  // behind.
  bool fail = false;
};

// Each parameter starts with its own space, so results can be appended straight after the event
// name: level 8 gives " level=8".
std::string Format(const AnalyticsParameter& p) {
  std::ostringstream out;
  out << " " << p.name << "=";
  // Prints whichever type the parameter holds with default stream formatting, so 0.25 stays
  // "0.25". A bool would come out as 1 or 0, which means the "False" and "True" in the table below
  // were sent as text.
  std::visit([&](const auto& v) { out << v; }, p.value);
  return out.str();
}

// Writes events under "analytics" and user properties under "property", so a test can tell the two
// apart in the shared list.
class JournalAnalytics final : public services::IAnalyticsService {
 public:
  explicit JournalAnalytics(Journal& j) : j_(j) {}
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
    if (j_.fail) throw std::runtime_error("analytics down");
    std::string line = "analytics " + name;
    for (const auto& p : parameters) line += Format(p);
    j_.lines.push_back(line);
  }
  void SetUserProperty(const std::string& name, const std::string& value) override {
    if (j_.fail) throw std::runtime_error("analytics down");
    j_.lines.push_back("property " + name + "=" + value);
  }

 private:
  Journal& j_;
};

// Writes to the same journal as the analytics double. The "attribution " prefix matters beyond
// reading, because the platform-down test picks out its expected lines by it.
class JournalAttribution final : public services::IAttributionService {
 public:
  explicit JournalAttribution(Journal& j) : j_(j) {}
  void SendEvent(const std::string& name, const services::AttributionValues& values) override {
    if (j_.fail) throw std::runtime_error("attribution down");
    std::string line = "attribution " + name;
    // Pairs are written in the order the container yields them, so the expected text fixes that
    // order too.
    for (const auto& [k, v] : values) line += " " + k + "=" + v;
    j_.lines.push_back(line);
  }

 private:
  Journal& j_;
};

class AnalyticsControllerTest : public testsupport::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    // Installed after the base set-up, so that these are the services left in the table when the
    // test body runs.
    engine::service_table().install<services::IAnalyticsService>(std::make_shared<JournalAnalytics>(journal));
    engine::service_table().install<services::IAttributionService>(std::make_shared<JournalAttribution>(journal));
  }
  // Both services hold a reference to this and do not own it. Being a fixture member, it also
  // outlives the engine restart in the user property test, where a new service is attached to it.
  Journal journal;
};

// One facade call and the lines it must produce. The call is wrapped in a function so that each
// test can set the platform flag or the failure switch before it is made.
struct EventCase {
  const char* what;
  std::function<void()> send;
  std::vector<std::string> expected;  // with the platform up, in order
};

// Three tests walk this table: with the platform up, with it down, and with the services failing.
// A row added here for a new event is therefore covered in all three states, with its expected
// lines given once for the platform-up case.
std::vector<EventCase> EveryEvent() {
  using A = AnalyticsController;
  // Some rows send to one service and some to both. LogTutLevelEnd(4) puts the number in the
  // analytics event name, but gives attribution a fixed name and sends the 4 as two values.
  return {
      {"LogInterLoad", [] { A::LogInterLoad(); }, {"analytics ad_inter_load"}},
      {"LogInterClick", [] { A::LogInterClick(); }, {"analytics ad_inter_click"}},
      {"LogInterShow", [] { A::LogInterShow(); }, {"analytics ad_inter_show", "attribution af_inters_displayed"}},
      {"LogInterLoadFail", [] { A::LogInterLoadFail("timeout"); }, {"analytics ad_inter_fail errormsg=timeout"}},
      {"LogRequestVideoReward", [] { A::LogRequestVideoReward("Return"); },
       {"analytics ads_reward_offer placement=Return"}},
      {"LogVideoRewardShow", [] { A::LogVideoRewardShow("None"); },
       {"analytics ads_reward_show placement=None", "attribution af_rewarded_displayed"}},
      {"LogVideoRewardShowDone", [] { A::LogVideoRewardShowDone("Skip_level"); },
       {"analytics ads_reward_complete placement=Skip_level", "attribution af_rewarded_ad_completed"}},
      {"LogClickToVideoReward", [] { A::LogClickToVideoReward("None"); },
       {"analytics ads_reward_click placement=None"}},
      {"LogVideoRewardLoadFail", [] { A::LogVideoRewardLoadFail("None", "no fill"); },
       {"analytics ads_reward_fail placement=None errormsg=no fill"}},
      {"LogWatchVideo", [] { A::LogWatchVideo(services::ActionWatchVideo::BuyStand, false, true, "5"); },
       {"analytics watch_video_game actionWatch=BuyStand has_ads=False has_internet=True level=5"}},
      {"LogWatchInter", [] { A::LogWatchInter("next_level", true, false, "6"); },
       {"analytics show_inter actionWatch=next_level has_ads=True has_internet=False level=6"}},
      {"LogStartLevel", [] { A::LogStartLevel(8); }, {"analytics level_start level=8"}},
      {"LogLevelComplet", [] { A::LogLevelComplet(7); },
       {"analytics level_complete level=7", "attribution af_level_achieved af_level=7"}},
      {"LogLevelFail", [] { A::LogLevelFail(9); }, {"analytics level_fail level=9"}},
      {"LogTutLevelStart", [] { A::LogTutLevelStart(3); }, {"analytics tutorial_start_3"}},
      {"LogTutLevelEnd", [] { A::LogTutLevelEnd(4); },
       {"analytics tutorial_end_4", "attribution af_tutorial_completion af_success=4 af_tutorial_id=4"}},
      {"LogAdImpression", [] { A::LogAdImpression("mediation", "NetA", "0a1b", "REWARDED", 0.25, "USD"); },
       {"analytics ad_impression ad_platform=mediation ad_source=NetA ad_unit_name=0a1b ad_format=REWARDED "
        "value=0.25 currency=USD"}},
      {"LoadInterEligible", [] { A::LoadInterEligible(); }, {"attribution af_inters_ad_eligible"}},
      {"LogInterReady", [] { A::LogInterReady(); }, {"attribution af_inters_api_called"}},
      {"LogVideoRewardEligible", [] { A::LogVideoRewardEligible(); }, {"attribution af_rewarded_ad_eligible"}},
      {"LogVideoRewardReady", [] { A::LogVideoRewardReady(); }, {"attribution af_rewarded_api_called"}},
  };
}

TEST_F(AnalyticsControllerTest, EveryEventGoesOutWithItsParametersInOrderAnalyticsFirst) {
  AnalyticsController::set_platformInitialized(true);
  for (const EventCase& c : EveryEvent()) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so the comparison of whole lists catches a missing, extra or swapped
    // line from this call alone.
    journal.lines.clear();
    c.send();
    EXPECT_EQ(journal.lines, c.expected);
  }
}

// The platform flag is left as the fixture starts it, which is down.
TEST_F(AnalyticsControllerTest, WhileThePlatformIsDownOnlyAttributionEventsGoAndNothingIsKept) {
  for (const EventCase& c : EveryEvent()) {
    SCOPED_TRACE(c.what);
    journal.lines.clear();
    c.send();
    // Derived from the platform-up list by keeping the lines that begin with "attribution ".
    // LogInterShow keeps one of its two lines, LogInterLoad keeps none, and LoadInterEligible
    // keeps its only one.
    std::vector<std::string> attribution_only;
    for (const std::string& l : c.expected)
      if (l.rfind("attribution ", 0) == 0) attribution_only.push_back(l);
    EXPECT_EQ(journal.lines, attribution_only);
  }
  // Nothing waiting shows that the events were dropped and not queued. Raising the flag afterwards
  // confirms it, as no line appears.
  EXPECT_EQ(AnalyticsController::PendingDeferredSends(), 0u);
  journal.lines.clear();
  AnalyticsController::set_platformInitialized(true);
  EXPECT_TRUE(journal.lines.empty()) << "dropped events do not come back";
}

// Unlike the fixed events in the table, a direct LogEventAnalytics call made while the platform is
// down is queued.
TEST_F(AnalyticsControllerTest, DeferredSendsGoOutOnceInTheOrderAddedWhenThePlatformComesUp) {
  AnalyticsController::LogEventAnalytics("first", {{"n", std::string("1")}});
  AnalyticsController::LogEventAnalytics("second", {{"n", int64_t{2}}, {"m", 2.5}});
  AnalyticsController::LogEventAnalytics("third", {});
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(AnalyticsController::PendingDeferredSends(), 3u);

  // Writing false to the flag must not flush the queue; only the change to true does.
  AnalyticsController::set_platformInitialized(false);
  EXPECT_TRUE(journal.lines.empty());
  AnalyticsController::set_platformInitialized(true);
  const std::vector<std::string> expected{"analytics first n=1", "analytics second n=2 m=2.5", "analytics third"};
  EXPECT_EQ(journal.lines, expected);
  EXPECT_EQ(AnalyticsController::PendingDeferredSends(), 0u);

  // The queue was emptied by the first flush, so the count stays at 3 and no event is sent twice.
  AnalyticsController::set_platformInitialized(true);
  EXPECT_EQ(journal.lines.size(), 3u) << "setting the flag again sends nothing more";
  AnalyticsController::LogEventAnalytics("fourth", {});
  EXPECT_EQ(journal.lines.back(), "analytics fourth") << "with the platform up it sends at once";
}

TEST_F(AnalyticsControllerTest, RewardedRequestBeforeThePlatformIsUpSendsOnlyTheAttributionEvents) {
  StartAds();
  LoadBoth();
  // Drops whatever starting and loading the adverts sent, leaving only the lines caused by the
  // request itself.
  journal.lines.clear();
  ASSERT_TRUE(ads->ShowVideoReward(nullptr, nullptr, nullptr, services::ActionWatchVideo::None, "1"));
  // The displayed event is expected straight after the request is accepted, without the test
  // simulating the display. The analytics events of the same request are missing because the
  // platform is down.
  const std::vector<std::string> expected{"attribution af_rewarded_ad_eligible", "attribution af_rewarded_displayed"};
  EXPECT_EQ(journal.lines, expected);
}

TEST_F(AnalyticsControllerTest, UserPropertiesGoOutInOrderAtBootAndAtQuitOnlyWithThePlatformUp) {
  framework::UseProfile::SetRetentionD(3);
  framework::UseProfile::SetDaysPlayed(4);
  framework::UseProfile::SetCurrentLevel(12);
  engine::GameObject* g = engine::create_object("Analytics");
  g->add_component<AnalyticsController>();
  step();

  // Tried twice with the platform down, by a direct call and through the quit path, and neither
  // may write a property.
  AnalyticsController::SetUserProperties();
  eng().run_quit_path();
  EXPECT_TRUE(journal.lines.empty()) << "a quit with the platform down sets nothing";

  restart();
  Install();
  // The restart needs the journal service installed again. Attribution is left out because user
  // properties go to analytics only.
  engine::service_table().install<services::IAnalyticsService>(std::make_shared<JournalAnalytics>(journal));
  engine::create_object("Analytics")->add_component<AnalyticsController>();
  step();
  AnalyticsController::set_platformInitialized(true);
  AnalyticsController::SetUserProperties();
  // The retention value is sent twice under the same name, before and after the days played, so
  // four lines are expected. The values 3, 4 and 12 were set before the restart and must have
  // survived it.
  const std::vector<std::string> four{"property retent_type=3", "property days_played=4", "property retent_type=3",
                                      "property level=12"};
  EXPECT_EQ(journal.lines, four);
  journal.lines.clear();
  eng().run_quit_path();
  EXPECT_EQ(journal.lines, four);
}

TEST_F(AnalyticsControllerTest, NoServiceFailureReachesTheCaller) {
  AnalyticsController::set_platformInitialized(true);
  journal.fail = true;
  // The social SDK has to count as started, otherwise the event would be dropped early and its
  // failure never reached.
  social->initialized = true;
  social->fail = true;
  for (const EventCase& c : EveryEvent()) {
    SCOPED_TRACE(c.what);
    EXPECT_NO_THROW(c.send());
  }
  EXPECT_NO_THROW(AnalyticsController::SetUserProperties());
  EXPECT_NO_THROW(AnalyticsController::LogEventSocial("level_up", {}));
  EXPECT_NO_THROW(AnalyticsController::LogEventAnalytics("any", {}));
  StartAds();
  // This failure starts in an SDK callback and not in a facade call, so it checks that nothing is
  // thrown back through Raise either.
  EXPECT_NO_THROW(sdk->Banner.OnAdRevenuePaidEvent.Raise("u", sdk->InfoFor("BANNER", "u", 0.1)));
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_FALSE(logged("analytics down")) << "swallowed without a log";
}

TEST_F(AnalyticsControllerTest, SocialEventsCarryTestTrueAndAreDroppedBeforeTheSdkIsUp) {
  AnalyticsController::LogEventSocial("level_up", {{"level", int64_t{3}}});
  EXPECT_TRUE(social->app_events.empty());

  social->initialized = true;
  // The caller's own "test" value of false is overwritten with true and keeps its position, so
  // there are three parameters and not four, with "mode" still last.
  AnalyticsController::LogEventSocial("level_up", {{"level", int64_t{3}}, {"test", false}, {"mode", std::string("a")}});
  AnalyticsController::LogEventSocial("opened", {});
  // Two events and not three: the one sent before the SDK was up was dropped, not held for later.
  ASSERT_EQ(social->app_events.size(), 2u);
  const auto& first = social->app_events[0];
  EXPECT_EQ(first.name, "level_up");
  EXPECT_FALSE(first.value_to_sum.has_value());
  ASSERT_EQ(first.parameters.size(), 3u);
  EXPECT_EQ(first.parameters.items()[1].first, "test") << "replaced in its place";
  EXPECT_EQ(std::get<bool>(first.parameters.items()[1].second), true);
  const auto& second = social->app_events[1];
  ASSERT_EQ(second.parameters.size(), 1u);
  EXPECT_EQ(second.parameters.items()[0].first, "test");
}

TEST_F(AnalyticsControllerTest, SocialSdkStartsWithTheGameAndReportsEachActivation) {
  services::SocialEventManager::Instance();
  step();
  EXPECT_EQ(social->init_calls, 1);
  EXPECT_EQ(social->activations, 0) << "the activation waits for the SDK";
  // Finishing the start-up is a separate step, so the test can see that the first activation is
  // reported here and not when Init is called.
  ASSERT_TRUE(social->CompleteInit());
  EXPECT_EQ(social->activations, 1);

  eng().set_paused(true);
  EXPECT_EQ(social->activations, 1) << "going into a pause reports nothing";
  // Only the return from a pause counts as an activation. It takes the total to 2 without starting
  // the SDK again.
  eng().set_paused(false);
  EXPECT_EQ(social->activations, 2);
  EXPECT_EQ(social->init_calls, 1);
}

TEST_F(AnalyticsControllerTest, OlderFacadeHasOneSurvivingInstanceAndRecordsNothing) {
  engine::GameObject* first = engine::create_object("EventLog");
  auto* c = first->add_component<services::EventLogController>();
  engine::create_object("EventLog2")->add_component<services::EventLogController>();
  step();
  EXPECT_EQ(services::EventLogController::instance(), c);
  eng().scenes().load_scene("Second");
  step();
  // An assertion that stops the test, because c is used next and would be a dangling pointer if
  // the scene load had destroyed the component.
  ASSERT_EQ(services::EventLogController::instance(), c) << "it survives scene loads";
  // The calls are accepted, but neither the journal nor the social SDK may see anything from them.
  c->LogEventCPA(services::ML_EVENT_TYPE::Feature_selected_End_7_Ads_Gem);
  c->LogEventLevelEnd(3, true, 12.5f);
  c->LogUserProperties(services::USER_PROPERTIES_TYPE::first_10_level, "1");
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_TRUE(social->app_events.empty());
}

}  // namespace
