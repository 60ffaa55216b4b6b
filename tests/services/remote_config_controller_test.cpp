// The remote configuration facade over a fake service: what a read answers
// before and after activation, the fetch completion's log lines, typed reads
// of awkward values, and the key set rebuilt while it is being read.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/profile/use_profile.h"
#include "services/remote_config/config.h"
#include "services/remote_config/fake_remote_config.h"
#include "services/remote_config/remote_config_controller.h"
#include "services/remote_config/remote_config_keys.h"
#include "tests/framework/platform_fixture.h"

namespace tuning {
// A sample target for the typed JSON reads. Its bare name is part of the error line that the tests
// expect, so renaming it changes that text.
struct LevelTuning {
  int start = 0;
  std::vector<int> levels;
};
// Found by argument lookup, so it has to stay in the namespace of LevelTuning. at() throws when a
// field is missing and get_to() when its type is wrong; fields not named here are ignored.
inline void from_json(const nlohmann::json& j, LevelTuning& t) {
  j.at("start").get_to(t.start);
  j.at("levels").get_to(t.levels);
}
}  // namespace tuning

namespace {

using services::FetchFailureReason;
using services::GRemoteConfig;
using services::RemoteConfigController;
using testsupport::utc;

// Runs the controller over the fake service, where a fetch stays open until the test ends it. That
// makes each outcome a plain call, with no waiting and no second thread.
class RemoteConfigTest : public testsupport::PlatformTest {
 protected:
  services::FakeRemoteConfig& rc() { return *fakes.remote_config; }
  // Fetch, then end the fetch the way `end` says.
  void fetch_and(const std::function<void()>& end) {
    // The fetch is started first and is still pending when `end` runs. The status is taken
    // straight afterwards, so it shows what the task became through that call alone.
    framework::VoidTask t = RemoteConfigController::FetchData();
    end();
    task_status = t.Status();
  }
  // Starts as Running so that a fetch which was never ended cannot pass for a completed one.
  framework::TaskStatus task_status = framework::TaskStatus::Running;
};

TEST_F(RemoteConfigTest, ReadsGiveDefaultsUntilTheFetchedValuesAreActivated) {
  // What the fake's server would send. The reads just below still give their defaults, because
  // nothing has been fetched or activated yet.
  rc().server_values = {{"delay_show_initi_ads", "3.5"}, {"default_num_return", "6"}};
  EXPECT_EQ(RemoteConfigController::GetFloatConfig(services::RemoteConfigKeys::DELAY_SHOW_INITSTIALL, 15), 15);
  EXPECT_EQ(RemoteConfigController::GetIntConfig(services::RemoteConfigKeys::DEFAULT_NUM_RETURN, 2), 2);

  // Splits two steps that CompleteFetch() otherwise runs together, so the state in between,
  // fetched but not active, can be looked at.
  rc().hold_activation = true;
  fetch_and([&] { rc().CompleteFetch(); });
  EXPECT_EQ(task_status, framework::TaskStatus::Completed) << "the fetch task ends before the activation";
  EXPECT_EQ(RemoteConfigController::GetFloatConfig("delay_show_initi_ads", 15), 15) << "fetched, not activated";
  EXPECT_FALSE(logged("Remote data loaded and ready"));

  // Carries out the activation held back above. From here the same reads give 3.5 and 6 in place
  // of 15 and 2.
  rc().ActivatePending();
  EXPECT_EQ(RemoteConfigController::GetFloatConfig("delay_show_initi_ads", 15), 3.5f);
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 6);
  EXPECT_EQ(RemoteConfigController::remoteKeys(), (std::set<std::string>{"default_num_return", "delay_show_initi_ads"}));
  EXPECT_TRUE(logged("Remote data loaded and ready (last fetch time "));
  EXPECT_TRUE(GRemoteConfig::remoteKeys().empty()) << "the second facade keeps its own keys";
}

TEST_F(RemoteConfigTest, TypedReadsFallBackWhenTheTextDoesNotRead) {
  // Puts the values in force directly, without a fetch. The controller does not learn of the new
  // keys this way, hence the reload that follows.
  rc().SetActivated({{"i_plain", "7"},
                     {"i_neg", " -3 "},
                     {"i_abc", "abc"},
                     {"i_frac", "3.0"},
                     {"i_big", "2147483648"},
                     {"i_empty", ""},
                     {"f_plain", "0.25"},
                     {"f_group", "1,000.5"},
                     {"f_exp", "-2.5e1"},
                     {"f_comma_decimal", "2,5x"},
                     {"f_abc", "abc"},
                     {"b_true", "true"},
                     {"b_one", "1"},
                     {"b_off", "off"},
                     {"b_maybe", "maybe"},
                     {"s_empty", ""}});
  // The controller looks a key up in its own set before it reads the value. Without this call the
  // keys would count as unknown and the reads would give their defaults.
  RemoteConfigController::ReloadRemoteKeys();
  struct IntCase {
    const char* key;
    int32_t expected;
  };
  // Spaces around a number are accepted, so " -3 " gives -3. "3.0" is not taken as an integer, and
  // 2147483648 is one more than an int32_t can hold: both give the default 2, with no rounding and
  // no wrapping.
  for (const IntCase& c : {IntCase{"i_plain", 7}, IntCase{"i_neg", -3}, IntCase{"i_abc", 2}, IntCase{"i_frac", 2},
                           IntCase{"i_big", 2}, IntCase{"i_empty", 2}, IntCase{"missing", 2}}) {
    EXPECT_EQ(RemoteConfigController::GetIntConfig(c.key, 2), c.expected) << c.key;
  }
  struct FloatCase {
    const char* key;
    float expected;
  };
  // "1,000.5" reads as 1000.5 with its group comma, and "-2.5e1" as -25. "2,5x" gives the default
  // 15 and not the 2 or 25 a lenient reader might make of it. An integer text such as "7" is also
  // a good float.
  for (const FloatCase& c : {FloatCase{"f_plain", 0.25f}, FloatCase{"f_group", 1000.5f}, FloatCase{"f_exp", -25.0f},
                             FloatCase{"f_comma_decimal", 15.0f}, FloatCase{"f_abc", 15.0f}, FloatCase{"i_plain", 7.0f}}) {
    EXPECT_EQ(RemoteConfigController::GetFloatConfig(c.key, 15.0f), c.expected) << c.key;
  }
  EXPECT_TRUE(RemoteConfigController::GetBoolConfig("b_true", false));
  EXPECT_TRUE(RemoteConfigController::GetBoolConfig("b_one", false));
  // Each default here is the opposite of the expected answer, so a read that merely returned its
  // default would fail. "maybe" is tried with both defaults for the same reason.
  EXPECT_FALSE(RemoteConfigController::GetBoolConfig("b_off", true));
  EXPECT_TRUE(RemoteConfigController::GetBoolConfig("b_maybe", true)) << "no boolean reading: the default";
  EXPECT_FALSE(RemoteConfigController::GetBoolConfig("b_maybe", false));
  // Empty text is a valid string but not a valid number: here it is returned as it is, while
  // i_empty above fell back to its default.
  EXPECT_EQ(RemoteConfigController::GetStringConfig("s_empty", "dflt"), "") << "a known key's empty text";
  EXPECT_EQ(RemoteConfigController::GetStringConfig("missing", "dflt"), "dflt");

  // "abc" under the key the profile falls back on.
  rc().SetActivated({{"default_num_return", "abc"}});
  RemoteConfigController::ReloadRemoteKeys();
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 2);
  EXPECT_EQ(engine::create_object("p")->add_component<framework::UseProfile>()->CurrentNumReturn(), 2);
}

TEST_F(RemoteConfigTest, JsonReadsMatchFieldsByNameAndLogWrongShapes) {
  // "wrong_shape" is valid JSON that from_json rejects, and "not_json" already fails in the
  // parser. Both must end in the same kind of log line. The extra field in "good" must do no harm.
  rc().SetActivated({{"good", R"({"start": 4, "levels": [5, 9], "extra": true})"},
                     {"wrong_shape", R"({"start": "four", "levels": [5]})"},
                     {"not_json", "{start"},
                     {"empty", ""}});
  RemoteConfigController::ReloadRemoteKeys();
  std::optional<tuning::LevelTuning> t;
  ASSERT_TRUE(RemoteConfigController::GetJsonConfig("good", t));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->start, 4);
  EXPECT_EQ(t->levels, (std::vector<int>{5, 9}));

  // On the first pass t still holds the value read from "good", so this also checks that a failed
  // read empties the result and does not leave old data behind.
  for (const char* key : {"wrong_shape", "not_json"}) {
    clear_logs();
    EXPECT_FALSE(RemoteConfigController::GetJsonConfig(key, t)) << key;
    EXPECT_FALSE(t.has_value()) << key;
    ASSERT_EQ(logs.size(), 1u) << key;
    EXPECT_EQ(logs[0].level, engine::LogLevel::Error);
    // rfind(..., 0) == 0 pins the start of the line, key included; the exception's own wording
    // after it is left open.
    EXPECT_EQ(logs[0].text.rfind(std::string("GetJsonConfig LevelTuning , key ") + key + ", exception: ", 0), 0u)
        << logs[0].text;
    EXPECT_GT(logs[0].text.size(), std::string("GetJsonConfig LevelTuning , key , exception: ").size() + 10)
        << "the reader's message follows";
  }
  // An empty or unknown key is an ordinary absence: it gives false like the errors above, but
  // without a log line.
  clear_logs();
  EXPECT_FALSE(RemoteConfigController::GetJsonConfig("empty", t));
  EXPECT_FALSE(RemoteConfigController::GetJsonConfig("missing", t));
  EXPECT_TRUE(logs.empty()) << "empty and unknown keys are quiet";
}

// One way for a fetch to end. `end` brings it about on the fake, and `lines` holds the log
// expected from it, in order and without the opening "Fetching data..." line.
struct CompletionCase {
  const char* name;
  std::function<void(services::FakeRemoteConfig&)> end;
  std::vector<std::string> lines;
  framework::TaskStatus status;
};

// Keeps the test output readable, since the struct holds a std::function that has no useful
// printed form.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class FetchCompleteTest : public RemoteConfigTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(FetchCompleteTest, LogsOneOutcomeThenTheServiceStatus) {
  const CompletionCase& c = GetParam();
  rc().server_values = {{"k", "v"}};
  fetch_and([&] { c.end(rc()); });
  std::vector<std::string> got;
  for (const auto& l : logs) {
    // The opening line is the same for every case, so it is left out of the comparison.
    if (l.text != "Fetching data...") got.push_back(l.text);
  }
  EXPECT_EQ(got, c.lines);
  EXPECT_EQ(task_status, c.status);
  // Worked out from the expected lines. StillPending is why the status alone will not do: its task
  // completes, but its second line is not "Remote data loaded", so nothing was activated and "k"
  // still reads "none".
  const bool activated = c.status == framework::TaskStatus::Completed && c.lines.size() == 2 &&
                         c.lines[1].rfind("Remote data loaded", 0) == 0;
  EXPECT_EQ(RemoteConfigController::GetStringConfig("k", "none"), activated ? "v" : "none");
}

// The first line follows the task's outcome and the second the status the service reports. The
// Invalid reason has no second line. Times are logged seven hours ahead of UTC here: 03:04:05
// becomes 10:04:05 and 12:00:00 becomes 19:00:00. Success passes a fixed time so that its text can
// be compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchCompleteTest,
    ::testing::Values(
        CompletionCase{"Success", [](auto& f) { f.CompleteFetch(utc(2024, 1, 2, 3, 4, 5)); },
                       {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time 01/02/2024 10:04:05)."},
                       framework::TaskStatus::Completed},
        CompletionCase{"Error", [](auto& f) { f.FailFetch(FetchFailureReason::Error); },
                       {"Fetch encountered an error.", "Fetch failed for unknown reason"}, framework::TaskStatus::Faulted},
        CompletionCase{"Throttled",
                       [](auto& f) { f.FailFetch(FetchFailureReason::Throttled, "throttled", utc(2024, 6, 1, 12, 0, 0)); },
                       {"Fetch encountered an error.", "Fetch throttled until 06/01/2024 19:00:00"},
                       framework::TaskStatus::Faulted},
        CompletionCase{"OtherReason", [](auto& f) { f.FailFetch(FetchFailureReason::Invalid); },
                       {"Fetch encountered an error."}, framework::TaskStatus::Faulted},
        CompletionCase{"Canceled", [](auto& f) { f.CancelFetch(); },
                       {"Fetch canceled.", "Latest Fetch call still pending."}, framework::TaskStatus::Canceled},
        CompletionCase{"StillPending", [](auto& f) { f.CompleteFetchStillPending(); },
                       {"Fetch completed successfully!", "Latest Fetch call still pending."},
                       framework::TaskStatus::Completed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteConfigTest, FetchNowAcceptsNoCacheAndInitLogsOnce) {
  RemoteConfigController::FetchDataNow();
  EXPECT_TRUE(logged("Fetching data Now..."));
  // Exactly one fetch, with a cache age of 0, so values fetched earlier are not accepted in its
  // place.
  EXPECT_EQ(rc().fetch_cache_ages, std::vector<int64_t>{0});
  EXPECT_FALSE(RemoteConfigController::isInit());
  // Called twice on purpose: the second call must leave the state as it is and log nothing more.
  RemoteConfigController::RemoteConfigInit();
  RemoteConfigController::RemoteConfigInit();
  EXPECT_TRUE(RemoteConfigController::isInit());
  EXPECT_TRUE(RemoteConfigController::InitSuccess());
  EXPECT_EQ(count_logged("RemoteConfig configured and ready!"), 1);
  // The second facade has an init flag of its own, which the calls above must not set.
  EXPECT_FALSE(GRemoteConfig::isInit());
}

TEST_F(RemoteConfigTest, BackendReadsAnswerTheDefaultAndParseWhatIsThere) {
  // These keys are not in the table yet, so each read hands back the default it was given.
  EXPECT_EQ(RemoteConfigController::GetBackendIntConfig("n", 3), 3);
  EXPECT_EQ(RemoteConfigController::GetBackendStringConfig("s", "d"), "d");
  EXPECT_TRUE(RemoteConfigController::GetBackendBoolConfig("b", true));
  EXPECT_EQ(RemoteConfigController::GetBackendJsonConfig("j", nlohmann::json{{"a", 1}}), (nlohmann::json{{"a", 1}}));
  std::optional<tuning::LevelTuning> t;
  EXPECT_FALSE(RemoteConfigController::GetRocketJsonConfig("j", t));

  // The table is empty in the program; filled here to pin the reading rules.
  auto& table = RemoteConfigController::backendConfig();
  table = {{"n", "x"}, {"b1", "1"}, {"b2", "2"}, {"btrue", "true"}, {"f", "1.5"}, {"j", "[1,"}};
  EXPECT_EQ(RemoteConfigController::GetBackendIntConfig("n", 3), 3);
  // Booleans go through an integer here: "1" is true and "2" is false. "true" is no integer, so
  // btrue answers true only because that is the default passed in. This differs from
  // GetBoolConfig, which does read the word.
  EXPECT_TRUE(RemoteConfigController::GetBackendBoolConfig("b1", false));
  EXPECT_FALSE(RemoteConfigController::GetBackendBoolConfig("b2", true)) << "an integer other than 1";
  EXPECT_TRUE(RemoteConfigController::GetBackendBoolConfig("btrue", true)) << "not an integer: the default";
  EXPECT_EQ(RemoteConfigController::GetBackendFloatConfig("f", 0), 1.5f);
  // "[1," is cut short and cannot be parsed, so the default 7 comes back and one error is logged.
  // The name in that line is "json", as no user type is involved.
  EXPECT_EQ(RemoteConfigController::GetBackendJsonConfig("j", nlohmann::json(7)), nlohmann::json(7));
  EXPECT_EQ(count_logged("GetJsonConfig json , key j, exception: ", engine::LogLevel::Error), 1);
}

TEST_F(RemoteConfigTest, KeySetRebuiltOnAWorkerWhileTheMainThreadReads) {
  // Two activated states that differ in every key; each read must see one of them whole.
  rc().SetActivated({{"a", "1"}, {"b", "1"}});
  RemoteConfigController::ReloadRemoteKeys();
  // Taken on the main thread and handed to the worker, so both threads work on the same state
  // object, which is what the test is about.
  auto state = RemoteConfigController::State();
  std::shared_ptr<services::IRemoteConfigService> service = services::remote_config_service();
  std::atomic<bool> done{false};
  std::atomic<bool> reading{false};
  std::thread worker([&] {
    // On a loaded machine the worker could finish before the main thread reads
    // at all; start rebuilding only once the reads are under way.
    while (!reading) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) services::remote_config_detail::ReloadRemoteKeys(state, service);
    done = true;
  });
  int reads = 0;
  // Reads for as long as the worker rebuilds. A rebuild that cleared the set in place and filled
  // it again would show up here as an empty or half-filled set.
  while (!done) {
    reading = true;
    const auto keys = RemoteConfigController::remoteKeys();
    ASSERT_EQ(keys, (std::set<std::string>{"a", "b"}));
    // Uses the key set the way the game does: were "a" missing for a moment, this would give the
    // default 0 and not 1.
    ASSERT_EQ(RemoteConfigController::GetIntConfig("a", 0), 1);
    ++reads;
  }
  worker.join();
  // Guards the test itself: with no reads made, the loop would have proved nothing.
  EXPECT_GT(reads, 0);
}

TEST_F(RemoteConfigTest, VersionOfTheFirstInstallIsStoredOnce) {
  EXPECT_EQ(services::Config::VersionCodeAll, 20231025);
  // Nothing is stored at first, so this call both returns the number and writes it to the prefs,
  // as the next line checks. The value is 20231025 with 01 after it, which still fits a 32-bit
  // int.
  EXPECT_EQ(services::Config::VersionFirstInstall(), 2023102501);
  EXPECT_EQ(eng().prefs().get_int("VERSION_FIRST_INSTALL", 0), 2023102501);
  // An older number is planted in the prefs. Getting it back shows that a stored value wins and is
  // not replaced by that of the current build.
  eng().prefs().set_int("VERSION_FIRST_INSTALL", 2022010101);
  EXPECT_EQ(services::Config::VersionFirstInstall(), 2022010101);
  EXPECT_TRUE(services::Config::Build().keystorePassword.empty()) << "no signing secret ships in the defaults";
}

}  // namespace
