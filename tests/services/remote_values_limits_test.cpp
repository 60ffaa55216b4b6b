// Remote values from a file or a reply that no player should be able to
// crash or hang the game with: deep nesting is refused before anything
// recurses, naming its source in one error line; a setting naming a
// per-user file must be a plain name of its own, so it never reaches the
// save or a folder.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/core/data_folder_files.h"
#include "engine/core/service_table.h"
#include "services/remote_config/desktop_remote_config.h"
#include "services/remote_config/remote_config_controller.h"
#include "tests/framework/platform_fixture.h"
#include "tests/services/http_test_server.h"

namespace fs = std::filesystem;
using services::DesktopRemoteConfig;
using services::DesktopRemoteConfigOptions;

namespace {

// The lists sit inside an object, which adds a level: nested(15) makes 16 levels and is accepted
// below, nested(16) makes 17 and is refused.
std::string nested(int depth) {
  return "{\"delay_show_initi_ads\": " + std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']') + "}";
}

class RemoteValuesLimits : public testsupport::PlatformTest {
 protected:
  // Allows about ten seconds, well beyond the 2000 ms request timeout, so a slow fetch ends by its
  // own rules first.
  template <class T>
  static bool wait(const framework::Task<T>& t) {
    for (int i = 0; i < 1000 && !t.IsCompleted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return t.IsCompleted();
  }
  DesktopRemoteConfigOptions options(const std::string& url) {
    DesktopRemoteConfigOptions o;
    o.url = url;
    o.timeout = std::chrono::milliseconds(2000);
    o.local_file = data_dir() / "remote_config.json";
    o.activated_file = data_dir() / "remote_config_active.json";
    return o;
  }
};

TEST_F(RemoteValuesLimits, DeepOrHugeValuesAreRefusedNamingTheirSource) {
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  // A null why means the text is accepted. The row with 50000 brackets inside a text shows that
  // depth is not found by merely counting brackets. The long value sits in a list, so the length
  // limit covers more than plain texts.
  const Case cases[] = {
      {"100000 deep", nested(100000), "nests deeper than"},
      {"17 deep", nested(16), "nests deeper than"},
      {"deep inside a text is no nesting", "{\"a\": \"" + std::string(50000, '[') + "\"}", nullptr},
      {"15 deep", nested(15), nullptr},
      {"a long value", "{\"a\": [\"" + std::string(70000, 'x') + "\"]}", "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto values = DesktopRemoteConfig::ParseValues(c.text, &why);
    // Accepted rows end here; only refused texts go on through the file and the server.
    if (!c.why) {
      EXPECT_TRUE(values) << why;
      continue;
    }
    EXPECT_FALSE(values);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;

    // From the file: one error, naming the file; the values in force stay.
    std::ofstream(data_dir() / "remote_config.json", std::ios::trunc) << c.text;
    // A new service for each row and source, so no values or errors carry over.
    DesktopRemoteConfig file_rc(options(""));
    framework::VoidTask t = file_rc.FetchAsync(std::chrono::seconds(0));
    ASSERT_TRUE(wait(t));
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_NE(t.Error().find((data_dir() / "remote_config.json").string()), std::string::npos) << t.Error();
    EXPECT_NE(t.Error().find(c.why), std::string::npos) << t.Error();

    // From a reply: the same, naming the address.
    testsupport::HttpTestServer server;
    server.set_reply({200, c.text});
    DesktopRemoteConfig net_rc(options(server.url()));
    framework::VoidTask r = net_rc.FetchAsync(std::chrono::seconds(0));
    ASSERT_TRUE(wait(r));
    ASSERT_TRUE(r.IsFaulted());
    EXPECT_NE(r.Error().find(server.url()), std::string::npos) << r.Error();
    // Nothing of the refused reply is taken over, not even in part.
    EXPECT_TRUE(net_rc.Keys().empty());
  }
}

TEST_F(RemoteValuesLimits, ADeepActivatedFileIsSetAsideAndTheDefaultsApply) {
  const fs::path active = data_dir() / "remote_config_active.json";
  // The activated file is read in the constructor, a different way in from a fetch, so the depth
  // limit has to hold there as well; recursing through 100000 levels could exhaust the stack
  // during the start.
  std::ofstream(active) << "{\"values\": " << nested(100000) << "}";
  // Clears what the setup logged, so that the single error counted below comes from the
  // constructor.
  clear_logs();
  DesktopRemoteConfig rc(options(""));
  EXPECT_TRUE(rc.Keys().empty());
  EXPECT_FALSE(fs::exists(active));
  EXPECT_EQ(count_logged("cannot be read; moved to", engine::LogLevel::Error), 1);
}

TEST_F(RemoteValuesLimits, FileSettingsMustNameAFileOfTheirOwnInTheDataFolder) {
  // The player's save, which no setting may reach.
  std::ofstream(data_dir() / "GameData.dat") << "the player's progress";
  fs::create_directories(data_dir() / "folder");
  struct Case {
    const char* name;
    std::string value;
    const char* why;  // nullptr: accepted
  };
  // The NUL rows pass their length because a plain literal would end at the NUL, and the first
  // would then equal the empty row. The 13 is 6 for "remote", 1 for the NUL and 6 for "x.json".
  const Case cases[] = {
      {"a NUL", std::string("\0", 1), "NUL"},
      {"a NUL inside", std::string("remote\0x.json", 13), "NUL"},
      {"the save", "GameData.dat", "the program's own file GameData.dat"},
      {"the preferences", "prefs.db", "own file"},
      {"the data folder itself", ".", "folder"},
      {"a folder in it", "folder", "folder"},
      {"a path up", "../elsewhere.json", "plain file name"},
      {"an absolute path", "/tmp/elsewhere.json", "plain file name"},
      {"the other setting's file", "remote_config.json", "remote_config.local_file"},
      {"empty", "", "empty"},
      {"a name of its own", "my_values.json", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only this setting changes; remote_config.local_file is left alone, so its file name is the
    // one the row about the other setting collides with.
    eng().settings().set("remote_config.activated_file", c.value);
    clear_logs();
    const DesktopRemoteConfigOptions o = DesktopRemoteConfigOptions::FromSettings();
    if (!c.why) {
      EXPECT_EQ(o.activated_file, data_dir() / c.value);
      EXPECT_EQ(count_logged("cannot be used", engine::LogLevel::Error), 0);
      continue;
    }
    EXPECT_EQ(o.activated_file, data_dir() / "remote_config_active.json") << "the default is used";
    // The setting and the reason are each counted once, so a refusal is neither silent nor
    // reported twice.
    EXPECT_EQ(count_logged("Setting remote_config.activated_file", engine::LogLevel::Error), 1);
    EXPECT_EQ(count_logged(c.why, engine::LogLevel::Error), 1);
    // And a service made from them leaves the save alone.
    { DesktopRemoteConfig rc(o); }
    // The save was written without a line break, so a single getline reads all of it.
    std::ifstream save(data_dir() / "GameData.dat");
    std::string text;
    std::getline(save, text);
    EXPECT_EQ(text, "the player's progress");
  }
  // A service that took the save for its activated file would have found it unreadable and renamed
  // it with "damaged" in the name; after all rows no such file may exist.
  for (const auto& e : fs::directory_iterator(data_dir()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

}  // namespace
