// The desktop remote configuration against a real HTTP server on 127.0.0.1
// and real files in the data folder: timeouts, server errors, bad replies,
// activation kept on disk and read by the next run before any traffic.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/service_table.h"
#include "framework/boot/application_start.h"
#include "framework/profile/use_profile.h"
#include "services/platform/http_client.h"
#include "services/platform/platform.h"
#include "services/remote_config/desktop_remote_config.h"
#include "services/remote_config/remote_config_controller.h"
#include "tests/framework/platform_fixture.h"
#include "tests/services/http_test_server.h"

namespace {

using services::DesktopRemoteConfig;
using services::DesktopRemoteConfigOptions;
using services::FetchFailureReason;
using services::LastFetchStatus;
using services::RemoteConfigController;
using Reply = testsupport::HttpTestServer::Reply;

// Log lines come from the service's worker thread too: keep them under a lock.
class DesktopRemoteConfigTest : public testsupport::PlatformTest {
 protected:
  // The sink captures this fixture by pointer and appends to lines_. configure() is called before
  // each engine is made, so lines logged before and after a restart() pile up in the same list.
  void configure(engine::EngineConfig& cfg) override {
    cfg.log_sink = [this](engine::LogLevel level, const std::string& line) {
      std::lock_guard lock(log_mutex_);
      lines_.push_back({level, line});
    };
  }
  // Matches a fragment in any line logged so far, whatever its level. An old line satisfies it
  // too, so a test that repeats a scenario has to clear lines_ between rounds.
  bool saw(const std::string& fragment) {
    std::lock_guard lock(log_mutex_);
    for (const auto& l : lines_)
      if (l.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  // An empty url makes the service read local_file instead of the network. No fallback_file is set
  // here, so a missing local file has nothing to stand in for it. The 400 ms limits are short
  // enough for a 2000 ms reply to run into them.
  DesktopRemoteConfigOptions options(const std::string& url) {
    DesktopRemoteConfigOptions o;
    o.url = url;
    o.timeout = std::chrono::milliseconds(400);
    o.connect_timeout = std::chrono::milliseconds(400);
    o.local_file = data_dir() / "remote_config.json";
    o.activated_file = data_dir() / "remote_config_active.json";
    return o;
  }
  // Installs a desktop service in place of the fake.
  DesktopRemoteConfig& install_desktop(DesktopRemoteConfigOptions o) {
    // The local pointer ends with this call, so the returned reference lives only as long as the
    // service table, or some other owner, keeps the service.
    auto s = std::make_shared<DesktopRemoteConfig>(std::move(o));
    engine::service_table().install<services::IRemoteConfigService>(s);
    return *s;
  }
  // Polls up to 500 times 10 ms, about five seconds, and then gives up with false instead of
  // hanging the run. A faulted task counts as completed too, so callers check separately how it
  // ended.
  template <class T>
  static bool wait(const framework::Task<T>& t) {
    for (int i = 0; i < 500 && !t.IsCompleted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return t.IsCompleted();
  }
  // The stream is a temporary: it is flushed and closed at the end of the statement, so the next
  // line can already read the whole file.
  void write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }

  std::mutex log_mutex_;
  std::vector<engine::LogLine> lines_;
};

// One way for the second fetch to go wrong, with the failure reason and the error text it must
// lead to.
struct ServerCase {
  const char* name;
  Reply reply;
  FetchFailureReason reason;
  const char* message;  // part of the failure text
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise a
// failure would show the struct as raw bytes.
void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class DesktopServerTest : public DesktopRemoteConfigTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(DesktopServerTest, FailedFetchesReportTheirReasonAndKeepTheValuesInForce) {
  const ServerCase& c = GetParam();
  testsupport::HttpTestServer server;
  // A first good fetch puts a value and a success time in force, so that the failing fetch has
  // something it could spoil. The JSON number 4 is read back as the text "4".
  server.set_reply({200, R"({"default_num_return": 4})"});
  DesktopRemoteConfig& rc = install_desktop(options(server.url()));
  ASSERT_TRUE(wait(rc.FetchAndActivateAsync()));
  ASSERT_EQ(rc.GetValue("default_num_return")->StringValue(), "4");
  const auto good_fetch_time = rc.Info().fetch_time;

  server.set_reply(c.reply);
  // A maximum age of zero makes the values fetched a moment ago too old, so the request really
  // goes out and meets the bad reply.
  framework::VoidTask t = rc.FetchAsync(std::chrono::seconds(0));
  ASSERT_TRUE(wait(t));
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_NE(t.Error().find(c.message), std::string::npos) << t.Error();
  const services::ConfigInfo info = rc.Info();
  EXPECT_EQ(info.last_fetch_status, LastFetchStatus::Failure);
  EXPECT_EQ(info.last_fetch_failure_reason, c.reason);
  EXPECT_EQ(info.fetch_time, good_fetch_time) << "the fetch time is that of the last success";
  EXPECT_EQ(rc.GetValue("default_num_return")->StringValue(), "4") << "earlier values stay in force";
  // One good and one failing request: a failure is not retried behind the caller's back, not even
  // the 429.
  EXPECT_EQ(server.requests(), 2);
}

// Each row breaks one stage: no answer within the limit, an error status, text that does not
// parse, valid JSON with a list on top, and a 429, the one row with its own reason. The names
// become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopServerTest,
    ::testing::Values(ServerCase{"Timeout", Reply{200, "{}", "", std::chrono::milliseconds(2000)},
                                 FetchFailureReason::Error, "timed out"},
                      ServerCase{"ServerError", Reply{500, "oops"}, FetchFailureReason::Error, "HTTP 500"},
                      ServerCase{"BadJson", Reply{200, R"({"a": 1,)"}, FetchFailureReason::Error, "not valid JSON"},
                      ServerCase{"NotAnObject", Reply{200, "[1, 2]"}, FetchFailureReason::Error, "not a JSON object"},
                      ServerCase{"Throttled", Reply{429, "", "Retry-After: 120\r\n"}, FetchFailureReason::Throttled,
                                 "throttled"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply mixes a number, a number written as text and an object, so one fetch covers the three
// ways a value can arrive.
TEST_F(DesktopRemoteConfigTest, GoodReplyThroughTheControllerActivatesAndPersists) {
  testsupport::HttpTestServer server;
  server.set_reply({200, R"({"delay_show_initi_ads": 12.5, "default_num_return": "3", "cfg": {"a": [1]}})"});
  DesktopRemoteConfig& rc = install_desktop(options(server.url()));

  framework::VoidTask t = RemoteConfigController::FetchData();
  ASSERT_TRUE(wait(t));
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_TRUE(saw("Fetch completed successfully!"));
  // The fetch task can complete before activation has been logged, so its end is not enough to go
  // by; this waits up to five seconds for the line itself.
  for (int i = 0; i < 500 && !saw("Remote data loaded and ready"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(saw("Remote data loaded and ready (last fetch time "));
  // The defaults 15 and 2 differ from the sent 12.5 and 3, so falling back to a default would
  // show. 12.5 has an exact float form, which makes the plain comparison sound.
  EXPECT_EQ(RemoteConfigController::GetFloatConfig("delay_show_initi_ads", 15), 12.5f);
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 3);
  EXPECT_EQ(RemoteConfigController::GetStringConfig("cfg", ""), R"({"a":[1]})") << "other values in their JSON form";
  EXPECT_EQ(server.requests(), 1) << "the activation used the values just fetched";

  // Young cached values: no traffic.
  framework::VoidTask cached = rc.FetchAsync(std::chrono::hours(6));
  ASSERT_TRUE(wait(cached));
  EXPECT_TRUE(cached.IsCompletedSuccessfully());
  EXPECT_EQ(server.requests(), 1);

  // Reads the file directly instead of asking the service, because the next run depends on this
  // layout: values as texts under "values".
  std::ifstream in(data_dir() / "remote_config_active.json");
  const nlohmann::json stored = nlohmann::json::parse(in);
  EXPECT_EQ(stored["values"]["default_num_return"], "3");
}

TEST_F(DesktopRemoteConfigTest, NextRunReadsTheActivatedValuesBeforeAnyTraffic) {
  // First run: no address, the local file in the data folder.
  write(data_dir() / "remote_config.json", R"({"default_num_return": 7, "delay_show_initi_ads": "9"})");
  {
    // The reference is confined to this block because restart() and the second install_desktop()
    // below replace the service behind it.
    DesktopRemoteConfig& rc = install_desktop(options(""));
    framework::VoidTask t = RemoteConfigController::FetchData();
    ASSERT_TRUE(wait(t));
    rc.Drain();
    for (int i = 0; i < 500 && !saw("Remote data loaded"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 7);
    framework::UseProfile::SetIsFirstTimeInstall(false);
  }
  // With the local file gone, the activated file is the one place a 7 can still come from: the
  // server would give 1 and the caller's default is 2.
  std::filesystem::remove(data_dir() / "remote_config.json");

  // Second run: a server that counts requests, and no network for the boot.
  testsupport::HttpTestServer server;
  server.set_reply({200, R"({"default_num_return": 1})"});
  // The order counts: restart() makes a new engine on the same data folder, install() sets up the
  // platform services, and only then can the desktop service take the place of the fake.
  restart();
  install();
  online = false;
  install_desktop(options(server.url()));
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 2) << "nothing before the boot's reload";
  framework::ApplicationStart::OnStartBeforeSceneLoad();
  EXPECT_EQ(RemoteConfigController::GetIntConfig("default_num_return", 2), 7);
  EXPECT_EQ(RemoteConfigController::GetFloatConfig("delay_show_initi_ads", 15), 9.0f);
  // Runs three more seconds of frames so that a fetch started late by the boot would still reach
  // the server and be counted.
  run_for(3.0f);
  EXPECT_EQ(server.requests(), 0);
}

TEST_F(DesktopRemoteConfigTest, DamagedActivatedFileIsMovedAsideAndTheDefaultsApply) {
  // The text breaks off after a key, as a write cut short would leave it.
  write(data_dir() / "remote_config_active.json", "{\"values\": {\"default_num_return\": ");
  DesktopRemoteConfig& rc = install_desktop(options(""));
  // The constructor has already read the file and moved it, so these checks need no fetch and no
  // waiting.
  EXPECT_TRUE(rc.Keys().empty());
  EXPECT_TRUE(saw("cannot be read; moved to "));
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "remote_config_active.json"));
  // rfind with position 0 tests for a prefix, and each match adds one. The part after the dash is
  // left open, so only the number of files set aside matters.
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(data_dir()))
    aside += e.path().filename().string().rfind("remote_config_active.json.damaged-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

// Well-formed JSON whose fields have the wrong type is as damaged as a torn
// file: it must never stop the start with an exception.
TEST_F(DesktopRemoteConfigTest, ActivatedFileWithAFieldOfTheWrongTypeIsMovedAsideAndTheDefaultsApply) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Each row has a single wrong field, the other one being good, so a refusal can be traced to
  // that field. 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit number but not a
  // signed one.
  for (const Case& c : {Case{"time as text", R"({"fetch_time_ms": "1700000000000", "values": {"a": "1"}})"},
                        Case{"time as a fraction", R"({"fetch_time_ms": 1.5, "values": {"a": "1"}})"},
                        Case{"time negative", R"({"fetch_time_ms": -5, "values": {"a": "1"}})"},
                        Case{"time past the clock", R"({"fetch_time_ms": 18446744073709551615, "values": {"a": "1"}})"},
                        Case{"time null", R"({"fetch_time_ms": null, "values": {"a": "1"}})"},
                        Case{"values a list", R"({"fetch_time_ms": 1, "values": ["a"]})"},
                        Case{"a value a number", R"({"fetch_time_ms": 1, "values": {"a": 1}})"}}) {
    SCOPED_TRACE(c.name);
    // Every row starts from an empty folder and an empty log. A file set aside by the row before
    // would otherwise raise the count to 2.
    for (const auto& e : std::filesystem::directory_iterator(data_dir())) std::filesystem::remove_all(e.path());
    {
      std::lock_guard lock(log_mutex_);
      lines_.clear();
    }
    write(data_dir() / "remote_config_active.json", c.text);
    // The optional lets the constructor run inside ASSERT_NO_THROW while the object stays alive
    // for the checks after it.
    std::optional<DesktopRemoteConfig> rc;
    ASSERT_NO_THROW(rc.emplace(options("")));
    EXPECT_TRUE(rc->Keys().empty()) << "the defaults apply";
    // The file is refused as a whole: in the last two rows the time of 1 ms is valid by itself,
    // yet it is not taken over either.
    EXPECT_EQ(rc->Info().fetch_time, std::chrono::system_clock::time_point{});
    EXPECT_FALSE(std::filesystem::exists(data_dir() / "remote_config_active.json"));
    int aside = 0, lines = 0;
    for (const auto& e : std::filesystem::directory_iterator(data_dir()))
      aside += e.path().filename().string().rfind("remote_config_active.json.damaged-", 0) == 0;
    {
      std::lock_guard lock(log_mutex_);
      for (const auto& l : lines_) lines += l.text.find("cannot be read; moved to ") != std::string::npos;
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(lines, 1);
  }
  // A good file with a whole time still loads.
  write(data_dir() / "remote_config_active.json", R"({"fetch_time_ms": 1700000000000, "values": {"a": "1"}})");
  // The counterpart to the rows above: it shows that the checks do not simply refuse every file,
  // and that the time survives to the millisecond.
  DesktopRemoteConfig good(options(""));
  EXPECT_EQ(good.GetValue("a")->StringValue(), "1");
  EXPECT_EQ(good.Info().fetch_time, std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000000)));
}

// The game quits while a fetch is in flight, and the fetch's continuation
// holds the last reference to the service: the service then ends on its own
// worker thread, which must not wait for itself.
TEST_F(DesktopRemoteConfigTest, QuittingDuringAFetchWhoseContinuationHoldsTheLastReference) {
  testsupport::HttpTestServer server;
  // The 300 ms delay keeps the request open while the test drops its reference, yet stays below
  // the 400 ms timeout.
  server.set_reply({200, R"({"a": "1"})", "", std::chrono::milliseconds(300)});
  struct Case {
    const char* name;
    bool activate;
  };
  for (const Case& c : {Case{"fetch", false}, Case{"fetch and activate", true}}) {
    SCOPED_TRACE(c.name);
    auto rc = std::make_shared<DesktopRemoteConfig>(options(server.url()));
    // Watches for the end of the service without keeping it alive.
    std::weak_ptr<DesktopRemoteConfig> weak = rc;
    // The continuation writes to this local by reference. It does so before its copy of the
    // pointer can go, so once weak has expired the flag is final.
    std::atomic<bool> continued{false};
    // A fetch that only its own continuation is left to care about.
    if (c.activate) {
      // The captured copy of rc makes the continuation an owner; after the reset below it is the
      // last one.
      rc->FetchAndActivateAsync().ContinueWith([keep = rc, &continued](const framework::Task<bool>&) { continued = true; });
    } else {
      rc->FetchAsync(std::chrono::seconds(0)).ContinueWith([keep = rc, &continued](const framework::VoidTask&) {
        continued = true;
      });
    }
    rc.reset();  // the quit
    for (int i = 0; i < 500 && !weak.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(continued);
    EXPECT_TRUE(weak.expired()) << "the service ended after its last fetch";
  }
}

TEST_F(DesktopRemoteConfigTest, MissingLocalFileIsAnErrorWithoutShippedValues) {
  DesktopRemoteConfig& rc = install_desktop(options(""));
  framework::VoidTask t = rc.FetchAsync(std::chrono::seconds(0));
  ASSERT_TRUE(wait(t));
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_EQ(rc.Info().last_fetch_failure_reason, FetchFailureReason::Error);

  // The settings path finds the shipped values when the data folder has none.
  DesktopRemoteConfig shipped(DesktopRemoteConfigOptions::FromSettings());
  // Unlike options(), the settings do name a fallback file, and that is what turns the same
  // missing local file into a success.
  ASSERT_FALSE(shipped.options().fallback_file.empty());
  framework::VoidTask s = shipped.FetchAsync(std::chrono::seconds(0));
  ASSERT_TRUE(wait(s));
  EXPECT_TRUE(s.IsCompletedSuccessfully());
}

TEST(HttpClientRules, PlainHttpOnlyForLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  for (const Case& c : {Case{"https://config.inkride.example/values.json", true}, Case{"http://127.0.0.1:8080/x", true},
                        Case{"http://localhost/x", true}, Case{"http://[::1]:9/x", true},
                        Case{"http://config.inkride.example/values.json", false}, Case{"http://127.0.0.2/x", false},
                        Case{"ftp://127.0.0.1/x", false}, Case{"file:///etc/passwd", false}, Case{"not a url", false}}) {
    EXPECT_EQ(services::IsAllowedFetchUrl(c.url), c.allowed) << c.url;
  }
  services::HttpRequest req;
  req.url = "http://config.inkride.example/values.json";
  // HttpGet applies the rule itself, so it does not rest on callers to ask first. The word in the
  // error tells this refusal from a failed lookup or connection.
  const services::HttpResponse r = services::HttpGet(req);
  EXPECT_FALSE(r.transport_ok);
  EXPECT_NE(r.error.find("loopback"), std::string::npos) << "refused before any connection: " << r.error;
}

TEST_F(DesktopRemoteConfigTest, ShuttingDownDuringATransferCancelsIt) {
  testsupport::HttpTestServer server;
  server.set_reply({200, "{}", "", std::chrono::milliseconds(3000)});
  auto o = options(server.url());
  // The limits are staggered: the reply takes 3000 ms and the timeout 5000 ms, so only a cancelled
  // transfer can end within the 2500 ms checked below.
  o.timeout = std::chrono::milliseconds(5000);
  // Declared outside the block so that its state can still be read once the service is gone.
  framework::VoidTask t;
  const auto start = std::chrono::steady_clock::now();
  {
    DesktopRemoteConfig rc(o);
    t = rc.FetchAsync(std::chrono::seconds(0));
    // Waits, for a second at most, until the server has the request. Leaving the block sooner
    // could cancel a job still in the queue instead of a transfer.
    for (int i = 0; i < 200 && server.requests() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // There is no wait here: the destructor must have settled the task before it returned.
  EXPECT_TRUE(t.IsCanceled());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

}  // namespace
