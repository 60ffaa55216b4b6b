// The boot: the hook before the first scene, the reachability watch, the
// platform bring-up with its 60 s deadline, and the day counters.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui.h"
#include "framework/boot/application_start.h"
#include "framework/boot/game_controller.h"
#include "framework/boot/game_services.h"
#include "framework/profile/string_helper.h"
#include "framework/profile/use_profile.h"
#include "framework/singletons/singleton.h"
#include "game/boot.h"
#include "services/analytics/analytics_controller.h"
#include "services/platform/analytics_service.h"
#include "services/platform/dependency_check.h"
#include "engine/haptics.h"
#include "services/platform/push_messaging.h"
#include "engine/unbiased_clock.h"
#include "services/remote_config/fake_remote_config.h"
#include "services/remote_config/remote_config_control.h"
#include "services/remote_config/remote_config_controller.h"
#include "tests/framework/platform_fixture.h"

namespace boot_sample {
// Counts its Init calls, so a test can tell that registering runs Init exactly once.
struct Counter : framework::IService {
  int inits = 0;
  void Init() override { ++inits; }
};
class Beacon : public engine::Behaviour<Beacon> {
 public:
  // Stays 0 unless the resource template sets it, which shows that a copy was built from the
  // template and not simply added as a new component.
  int signal = 0;
};
}  // namespace boot_sample

namespace {

using framework::DateTime;
using framework::GameServices;
using framework::UseProfile;
using services::DependencyStatus;
using services::RemoteConfigController;
using testsupport::utc;

// The tests call the boot hook, move time forward with run_for and step, and answer the fakes by
// hand. The dependency check and the remote fetch stay pending until a test completes them, so the
// bring-up can be held at either stage and inspected there.
class BootTest : public testsupport::PlatformTest {
 protected:
  // Gives the same instance that the boot hook works on, so its state can be read while the
  // bring-up runs.
  GameServices& services() { return framework::SingletonClass<GameServices>::Instance(); }
  int bring_up_errors() const { return count_logged(GameServices::kFailurePrefix, engine::LogLevel::Error); }
  // Counts error lines whatever their text, so a test notices an unexpected error as well as a
  // missing one.
  int error_lines() const {
    int n = 0;
    for (const auto& l : logs) n += l.level == engine::LogLevel::Error;
    return n;
  }
};

// Follows one successful bring-up from start to end: the first reachability sample, the dependency
// check, the day counters, the fetch, the activation and the push messages. Each stage is checked
// before the next one is released.
TEST_F(BootTest, FirstInstallBringsThePlatformUpAndStartsTheDayCounters) {
  // Local time in these tests is UTC+7, so this moment is 16:30 on the same day, which is the time
  // the fetch log line below must show.
  const auto now = utc(2024, 3, 10, 9, 30);
  fakes.unbiased_clock->Set(now);
  // Values the service holds from somewhere: not readable before this run's activation.
  fakes.remote_config->SetActivated({{"default_num_return", "5"}});
  // These values become readable only after the fetch is completed and activated; until then the
  // reads below return the fallback passed by the caller.
  fakes.remote_config->server_values = {{"delay_show_initi_ads", "20"}};

  framework::ApplicationStart::OnStartBeforeSceneLoad();
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 2) << "no key reload on a first install";
  EXPECT_EQ(RemoteConfigController::GetFloatConfig("delay_show_initi_ads", 15), 15);

  run_for(0.9f);
  EXPECT_EQ(fakes.dependencies->checks(), 0) << "the first sample comes 1 s after Init";
  // 0.9 s and 0.2 s add up to 1.1 s, just past the first sample, which finds the device online and
  // starts the dependency check.
  run_for(0.2f);
  ASSERT_EQ(fakes.dependencies->checks(), 1);
  fakes.dependencies->Answer(DependencyStatus::Available);
  // The answer is taken up on a frame, so one has to pass before the configuration, the push
  // subscription and the fetch can be seen.
  step();
  EXPECT_TRUE(logged("RemoteConfig configured and ready!"));
  EXPECT_TRUE(logged("Fetching data..."));
  EXPECT_EQ(fakes.push_messaging->token_subscribers(), 1u);
  ASSERT_TRUE(fakes.remote_config->fetch_pending());
  // Exactly one fetch was asked for, and it accepts cached data up to six hours old, that is 21600
  // s.
  EXPECT_EQ(fakes.remote_config->fetch_cache_ages, std::vector<int64_t>{6 * 3600});

  // The day counters start at the platform's first bring-up.
  EXPECT_FALSE(UseProfile::IsFirstTimeInstall());
  // The profile keeps its dates in local time, so the expected value is converted in the same way.
  const DateTime local_now = DateTime::FromLocal(now);
  EXPECT_EQ(UseProfile::FirstTimeOpenGame(), local_now);
  EXPECT_EQ(UseProfile::LastTimeOpenGame(), local_now);
  EXPECT_EQ(UseProfile::RetentionD(), 0);
  // The first open counts as a played day, so this counter starts at 1 while the retention starts
  // at 0.
  EXPECT_EQ(UseProfile::DaysPlayed(), 1);
  EXPECT_TRUE(services::AnalyticsController::platformInitialized());
  using Property = std::pair<std::string, std::string>;
  // The whole list is compared, so the order and the repeated retent_type entry are part of what
  // is fixed here.
  EXPECT_EQ(fakes.analytics->user_properties,
            (std::vector<Property>{{"retent_type", "0"}, {"days_played", "1"}, {"retent_type", "0"}, {"level", "1"}}))
      << "the user properties follow the day counters";

  bool fetched = false;
  // Subscribed before the fetch is completed, so the flag turns true through the published value.
  GameServices::FetchRemoteSubject().Subscribe([&](const bool& v) { fetched = v; });
  fakes.remote_config->CompleteFetch(now);
  EXPECT_TRUE(logged("Fetch completed successfully!"));
  EXPECT_TRUE(logged("Remote data loaded and ready (last fetch time 03/10/2024 16:30:00)."));
  // The completion is logged at once, but the state and the published value are checked after a
  // further frame.
  step();
  EXPECT_TRUE(fetched);
  EXPECT_EQ(services().bring_up_state(), GameServices::BringUp::Succeeded);
  // The server's 20 now wins over the fallback of 15 that the same call returned before the fetch.
  EXPECT_EQ(RemoteConfigController::GetFloatConfig("delay_show_initi_ads", 15), 20);
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 2) << "the activation replaced the old values";

  // A push token is noted without its value.
  fakes.push_messaging->FireToken("secret-token-value");
  EXPECT_TRUE(services().SendToken());
  EXPECT_TRUE(logged("Received Registration Token"));
  EXPECT_FALSE(logged("secret-token-value"));
  fakes.push_messaging->FireMessage({});
  EXPECT_TRUE(logged("Received a new message"));
  // A clean boot writes no error line at all, including for the token and the message.
  EXPECT_EQ(error_lines(), 0);
}

// The opposite of the first install: with the flag already cleared, the hook makes the earlier
// activated values readable straight away. The read gives the stored 5 and not the fallback 2.
TEST_F(BootTest, LaterRunsReloadTheKeysActivatedEarlierBeforeAnyFetch) {
  framework::UseProfile::SetIsFirstTimeInstall(false);
  fakes.remote_config->SetActivated({{"default_num_return", "5"}});
  // Being offline rules out a fetch, so the 5 can only come from the values kept on the device.
  online = false;
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 5);
  EXPECT_TRUE(fakes.remote_config->fetch_cache_ages.empty());
}

// The watch samples once per second, so a change of connection is noticed at the next whole second
// and not at the moment it happens.
TEST_F(BootTest, OnlineAfterTwentySecondsStartsAtTheFirstSampleThatSeesIt) {
  online = false;
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  // The samples at 1 s to 19 s all see no connection. Going online at 19.5 s falls between two
  // samples, and the one at 20 s is the first to see it.
  run_for(19.5f);
  EXPECT_EQ(fakes.dependencies->checks(), 0);
  online = true;
  run_for(0.4f);
  EXPECT_EQ(fakes.dependencies->checks(), 0) << "no sample between 19 s and 20 s";
  run_for(0.2f);
  EXPECT_EQ(fakes.dependencies->checks(), 1) << "the sample at 20 s";
  fakes.dependencies->Answer(DependencyStatus::Available);
  step();
  fakes.remote_config->CompleteFetch();
  // This takes the run to about 70 s, past the 60 s deadline, so it also shows that a finished
  // bring-up is not failed later.
  run_for(50.0f);
  EXPECT_EQ(services().bring_up_state(), GameServices::BringUp::Succeeded);
  EXPECT_EQ(fakes.dependencies->checks(), 1) << "later samples are ignored";
  EXPECT_EQ(error_lines(), 0);
}

// Each case stops the bring-up at a different stage: no connection, a dependency check without an
// answer, or a fetch that does not end. The two flags decide how far it gets.
struct DeadlineCase {
  const char* name;
  bool online;
  bool answer_check;
};

// GoogleTest calls this to print a parameter; without it the struct would appear as raw bytes in
// the output.
void PrintTo(const DeadlineCase& c, std::ostream* os) { *os << c.name; }

class BootDeadlineTest : public BootTest, public ::testing::WithParamInterface<DeadlineCase> {};

// The deadline covers the whole bring-up, so the error line and the final state are the same
// whichever stage is stuck. After the failure the test goes online and delivers the late answers,
// and the counts must not move.
TEST_P(BootDeadlineTest, SixtySecondsWithoutSuccessGiveOneErrorLineAndNoRetry) {
  const DeadlineCase& c = GetParam();
  online = c.online;
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  run_for(5.0f);
  // Offline no check was started, so there is nothing to answer, and the pending test guards
  // against that.
  if (c.answer_check && fakes.dependencies->pending()) fakes.dependencies->Answer(DependencyStatus::Available);
  // 5 s and 54.9 s make 59.9 s, and the 0.2 s that follows makes 60.1 s, so the two checks sit
  // close on either side of the deadline.
  run_for(54.9f);
  EXPECT_EQ(bring_up_errors(), 0) << "still inside the deadline";
  run_for(0.2f);
  EXPECT_EQ(bring_up_errors(), 1);
  EXPECT_TRUE(logged("The operation has timed out."));
  EXPECT_EQ(services().bring_up_state(), GameServices::BringUp::Failed);
  // The counts differ between the cases, so they are noted here and compared after the late
  // answers instead of against fixed numbers.
  const int checks = fakes.dependencies->checks();
  const size_t fetches = fakes.remote_config->fetch_cache_ages.size();

  // Coming online later, or a late answer, starts nothing again.
  online = true;
  if (fakes.dependencies->pending()) fakes.dependencies->Answer(DependencyStatus::Available);
  fakes.remote_config->CompleteFetch();
  run_for(30.0f);
  EXPECT_EQ(fakes.dependencies->checks(), checks);
  EXPECT_EQ(fakes.remote_config->fetch_cache_ages.size(), fetches);
  EXPECT_EQ(error_lines(), 1);
  EXPECT_FALSE(GameServices::FetchRemoteSubject().completed());
  // The first-install flag is cleared when the dependency check succeeds, not when the fetch ends.
  // FetchNeverEnds therefore has its counters started even though the bring-up as a whole failed.
  EXPECT_EQ(UseProfile::IsFirstTimeInstall(), !c.answer_check)
      << "the day counters move only once the platform came up";
}

// The lambda turns each name into the test's suffix, so names have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BootDeadlineTest,
                         ::testing::Values(DeadlineCase{"Offline", false, false},
                                           DeadlineCase{"CheckNeverAnswers", true, false},
                                           DeadlineCase{"FetchNeverEnds", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reason is logged once alone and once behind the failure prefix. Counting the reason finds
// both lines, since it is part of each, while counting prefix and reason together finds one.
TEST_F(BootTest, FailedDependencyCheckLogsTwoLinesAndStopsThere) {
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  run_for(1.1f);
  fakes.dependencies->Answer(DependencyStatus::UnavailableMissing);
  step();
  const std::string reason = "Could not resolve all analytics platform dependencies: UnavailableMissing";
  EXPECT_EQ(count_logged(reason, engine::LogLevel::Error), 2) << "the check's line and the pipeline's";
  EXPECT_EQ(count_logged(std::string(GameServices::kFailurePrefix) + reason, engine::LogLevel::Error), 1);
  EXPECT_EQ(error_lines(), 2);
  EXPECT_EQ(services().dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_FALSE(logged("RemoteConfig configured and ready!"));
  EXPECT_TRUE(fakes.remote_config->fetch_cache_ages.empty());
  EXPECT_TRUE(UseProfile::IsFirstTimeInstall()) << "no platform, no day counters";
  // This passes the 60 s mark, where a deadline still running would add a third error line.
  run_for(70.0f);
  EXPECT_EQ(error_lines(), 2) << "the deadline does not add a line after the failure";
}

// The platform itself came up here, so the failure is logged under the fetch prefix and not under
// the dependency one. The pipeline still ends as Failed, and the fetch subject does not complete.
TEST_F(BootTest, FailedFirstFetchIsThePipelinesFailure) {
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  run_for(1.1f);
  fakes.dependencies->Answer(DependencyStatus::Available);
  step();
  fakes.remote_config->FailFetch(services::FetchFailureReason::Error, "connection refused");
  step();
  EXPECT_TRUE(logged("Fetch encountered an error."));
  EXPECT_TRUE(logged("Fetch failed for unknown reason"));
  EXPECT_EQ(count_logged(std::string(GameServices::kFetchFailurePrefix) + "connection refused", engine::LogLevel::Error),
            1);
  EXPECT_EQ(count_logged(GameServices::kFailurePrefix), 0) << "a fetch that fails is no platform dependency problem";
  EXPECT_EQ(services().bring_up_state(), GameServices::BringUp::Failed);
  EXPECT_FALSE(GameServices::FetchRemoteSubject().completed());
}

// A sample is published when it differs from the one before, and the first has none before it, so
// it is published too. The eight samples therefore give four values: true, false, true, false.
TEST_F(BootTest, ReachabilityIsPublishedOnlyWhenItChanges) {
  // One value per second of real time, from the first sample on.
  const std::vector<bool> samples = {true, true, false, false, false, true, false, false};
  std::vector<bool> published;
  GameServices::InternetSubject().Subscribe([&](const bool& v) { published.push_back(v); });
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  // Shifts the changes by half a second. Each value is then set midway between two samples and is
  // steady when the watch reads it.
  step(1, 0.5f);
  for (bool s : samples) {
    online = s;
    run_for(1.0f, 0.05f);
  }
  EXPECT_EQ(published, (std::vector<bool>{true, false, true, false}));
  online = false;
  // The last sample was already false, so ten more seconds of false add nothing.
  run_for(10.0f, 0.25f);
  EXPECT_EQ(published.size(), 4u) << "equal samples publish nothing";
}

// With the time scale at 0 the game time stands still, and a watch built on it would not reach its
// first sample. The scale is set before the hook, so the timer is affected from its start if it
// follows game time at all.
TEST_F(BootTest, TheWatchRunsOnRealTimeWhateverTheTimeScale) {
  std::vector<bool> published;
  GameServices::InternetSubject().Subscribe([&](const bool& v) { published.push_back(v); });
  eng().time().set_time_scale(0);
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  run_for(1.1f);
  EXPECT_EQ(published, std::vector<bool>{true});
  EXPECT_EQ(fakes.dependencies->checks(), 1);
}

// last_open and now set the situation, and the other fields hold what one update must leave
// behind. last_open_moves is false when the stored last open has to stay as it was.
struct DayCase {
  const char* name;
  std::chrono::system_clock::time_point last_open;  // UTC
  std::chrono::system_clock::time_point now;        // UTC
  int days_played_after;
  int retention_after;
  bool last_open_moves;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

// Built on the platform fixture directly, because the counters are updated by a single call here
// and no boot is run.
class DayCounterTest : public testsupport::PlatformTest, public ::testing::WithParamInterface<DayCase> {};

// Local time is UTC+7: 17:00 UTC is midnight local.
TEST_P(DayCounterTest, DaysPlayedGrowsOncePerLaterCalendarDay) {
  const DayCase& c = GetParam();
  UseProfile::SetIsFirstTimeInstall(false);
  // The first open is 09:00 local on 1 March. Retention is measured from this moment, and the
  // update must leave it unchanged.
  UseProfile::SetFirstTimeOpenGame(DateTime::FromLocal(utc(2024, 3, 1, 2, 0)));
  UseProfile::SetLastTimeOpenGame(DateTime::FromLocal(c.last_open));
  // Starts above 1, so an increment can be told from a reset.
  UseProfile::SetDaysPlayed(3);
  fakes.unbiased_clock->Set(c.now);
  framework::GameController::SetUserProperties();
  EXPECT_EQ(UseProfile::DaysPlayed(), c.days_played_after);
  EXPECT_EQ(UseProfile::RetentionD(), c.retention_after);
  // On the same day the stored time keeps its old value, even though the clock has moved on by
  // many hours.
  EXPECT_EQ(UseProfile::LastTimeOpenGame(), DateTime::FromLocal(c.last_open_moves ? c.now : c.last_open));
  EXPECT_EQ(UseProfile::FirstTimeOpenGame(), DateTime::FromLocal(utc(2024, 3, 1, 2, 0)));
}

// Ten days away still add one played day, 3 to 4, while retention goes to 14. Just after local
// midnight days played also goes up, but retention stays at 4: only 4 days and about 15 hours have
// passed since the first open.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayCounterTest,
    ::testing::Values(
        // 08:00 and 23:30 local on 5 March.
        DayCase{"SameDay", utc(2024, 3, 5, 1, 0), utc(2024, 3, 5, 16, 30), 3, 4, false},
        // 23:59 local on 5 March, then 00:01 local on 6 March (still 5 March in UTC).
        DayCase{"NextDayJustAfterMidnight", utc(2024, 3, 5, 16, 59), utc(2024, 3, 5, 17, 1), 4, 4, true},
        DayCase{"TenDaysLater", utc(2024, 3, 5, 1, 0), utc(2024, 3, 15, 3, 0), 4, 14, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the real start order: the boot hook, then the boot scene, which builds the controller, then
// the change to GamePlay. The controller and the remote config object must be the ones that carry
// over into the last scene.
TEST_F(BootTest, ProgramBootOpensGamePlayThroughTheLoadingScene) {
  bool gameplay_built = false;
  // Replaces the GamePlay content with a flag, so the test checks that the scene is opened without
  // building the game.
  eng().scenes().register_scene("GamePlay", [&](engine::Engine&) { gameplay_built = true; });
  // The level and the vibration flag are stored before the boot, because the controller reads them
  // while the boot scene loads.
  framework::UseProfile::SetCurrentLevel(7);
  framework::UseProfile::SetFlag(framework::StringHelper::ONOFF_VIBRATION, false);

  game::run_boot_hook(eng());
  ASSERT_TRUE(eng().scenes().load_scene_now(game::boot_scene()));
  framework::GameController* gc = framework::GameController::Instance();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(eng().time().target_frame_rate(), 60);
  EXPECT_EQ(gc->useProfile->CurrentLevelPlay(), 7);
  EXPECT_EQ(fakes.haptics->switches, std::vector<bool>{false}) << "haptics follow the profile's vibration flag";
  ASSERT_TRUE(gc->panelLoading);
  // The loading panel exists from the start but is hidden until it is needed.
  EXPECT_FALSE(gc->panelLoading->active_self());
  ASSERT_NE(services::RemoteConfigControl::instance(), nullptr);
  EXPECT_EQ(services::RemoteConfigControl::instance()->level_turn_on_wifi, 200);

  step(2);
  EXPECT_TRUE(gameplay_built);
  EXPECT_EQ(eng().scenes().active_scene(), "GamePlay");
  // Comparing the pointer shows that this is the same object and not a second controller made by
  // the new scene.
  EXPECT_EQ(framework::GameController::Instance(), gc) << "the controller survives the scene load";
  ASSERT_NE(services::RemoteConfigControl::instance(), nullptr) << "the tunables stay for the game-play scene";
  EXPECT_EQ(services::RemoteConfigControl::instance()->level_turn_on_wifi, 200);
}

}  // namespace

namespace {

// The three ways to register a service: a plain class that gets Init, a component on a new object,
// and a component on a copy of a resource.
TEST_F(BootTest, RegisterHelpersMakeServicesThatOutliveSceneLoads) {
  eng().scenes().register_scene("A", [](engine::Engine&) {});
  eng().scenes().register_scene("B", [](engine::Engine&) {});
  // The services have to be created inside a loaded scene. Otherwise the later load of B would
  // have no scene to replace, and the survival check would prove nothing.
  eng().scenes().load_scene_now("A");

  boot_sample::Counter& c = framework::ApplicationStart::RegisterService<boot_sample::Counter>();
  EXPECT_EQ(c.inits, 1);
  EXPECT_EQ(&framework::SingletonClass<boot_sample::Counter>::Instance(), &c);

  boot_sample::Beacon* mono = framework::ApplicationStart::RegisterMonoService<boot_sample::Beacon>();
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->game_object().name, "boot_sample::Beacon");
  // A Ref tests false once its object is destroyed, which a raw pointer cannot show after the
  // scene load.
  engine::Ref<boot_sample::Beacon> kept = mono;

  eng().resources().register_template("Services/Beacon", [](engine::GameObject& root, const nlohmann::json*) {
    root.add_component<boot_sample::Beacon>()->signal = 9;
  });
  boot_sample::Beacon* copy = framework::ApplicationStart::RegisterAssetService<boot_sample::Beacon>("Services/Beacon");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->signal, 9);
  // A missing resource gives a null pointer and a log line, so the caller has to check the result.
  EXPECT_EQ(framework::ApplicationStart::RegisterAssetService<boot_sample::Beacon>("Services/Missing"), nullptr);
  EXPECT_TRUE(logged("RegisterAssetService: no resource Services/Missing"));

  eng().scenes().load_scene_now("B");
  EXPECT_TRUE(kept) << "a mono service survives scene loads";
}

// Three sources can set a tunable: the initial value, the scene data and the stored preferences.
// LoadData writes over the first two; for a key that is not stored it uses its own default.
TEST_F(BootTest, RemoteConfigControlLoadStepReadsTheStoredDefaults) {
  eng().scenes().register_scene("GamePlay", [](engine::Engine&) {});
  eng().scenes().register_scene("Holder", [](engine::Engine&) {
    auto* c = engine::create_object("holder")->add_component<services::RemoteConfigControl>();
    // Unlike the value LoadData falls back to, so the change from 45 to 20 shows that the field
    // was written over.
    c->ads_interval = 45;  // scene data
  });
  eng().scenes().load_scene_now("Holder");
  services::RemoteConfigControl* c = services::RemoteConfigControl::instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ads_interval, 45);
  EXPECT_EQ(c->first_10_level, 5);
  // The one key that is really stored, so it comes back as 12 while the other fields show their
  // defaults.
  eng().prefs().set_int("level_imposter", 12);
  c->LoadData();
  EXPECT_EQ(c->fullads_enable, 1);
  EXPECT_EQ(c->banner_enable, 0);
  EXPECT_EQ(c->startapp_enable, 0);
  EXPECT_EQ(c->ads_interval, 20) << "the stored default, not the initial value";
  EXPECT_EQ(c->time_load_startapp, 6);
  EXPECT_EQ(c->first_10_level, 0);
  EXPECT_EQ(c->level_turn_on_wifi, 200);
  EXPECT_EQ(c->level_imposter, 12);
  EXPECT_TRUE(logged("RemoteConfig configured and ready!"));
  EXPECT_TRUE(logged("Fetching data..."));
  step(2);
  EXPECT_EQ(eng().scenes().active_scene(), "GamePlay") << "its start opened the game-play scene";
}

}  // namespace

// The framework on its own: nothing above it installed a platform, so the
// boot runs on its built-in defaults and says once why the platform stays down.
class BootWithoutPlatformTest : public testsupport::EngineTest {
 protected:
  // The same accessor as in BootTest, repeated because this fixture does not install the platform
  // fakes.
  GameServices& services() { return framework::SingletonClass<GameServices>::Instance(); }
};

TEST_F(BootWithoutPlatformTest, TheBringUpFailsOnceAndTheProfileUsesItsDefaults) {
  // Reports a connection, so the failure comes from the absent platform and not from being
  // offline.
  eng().app().set_reachability_probe([] { return true; });
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  // The failure comes with the first sample at 1 s, since there is no platform to ask, and does
  // not wait for the 60 s deadline.
  run_for(1.1f);
  step();
  EXPECT_EQ(services().bring_up_state(), GameServices::BringUp::Failed);
  EXPECT_EQ(count_logged(std::string(GameServices::kFailurePrefix) + "no analytics platform is registered",
                         engine::LogLevel::Error),
            1);
  // Goes well past 60 s, so neither a repeated attempt nor the deadline could go unnoticed.
  run_for(70.0f);
  EXPECT_EQ(count_logged(GameServices::kFailurePrefix), 1) << "no retry, no deadline line after the failure";
  EXPECT_TRUE(UseProfile::IsFirstTimeInstall()) << "no platform, no day counters";

  engine::GameObject* g = engine::create_object("GameController");
  UseProfile* profile = g->add_component<UseProfile>();
  EXPECT_EQ(profile->CurrentNumReturn(), 2) << "without remote values the return count starts at its default";
  g->add_component<framework::GameController>();
  // An absent advert wrapper is logged, and adding the controller still completes.
  EXPECT_TRUE(logged("no advert wrapper in the scene"));
}
