// The per-user data folder: one rule for every per-user file when the folder
// is missing or cannot be made, and the backend's capabilities deciding
// whether the game runs headless.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/backend.h"
#include "engine/core/haptics.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// How the data folder is given to the engine.
enum class Folder { NotGiven, FileInItsPlace, UnderAFile };

// One way of leaving the engine without a usable data folder, and whether that must be reported.
struct NoFolderCase {
  const char* name;
  Folder folder;
  bool error_line;  // a folder was asked for and cannot be had: said once
};

class NoDataFolder : public testsupport::EngineTest, public ::testing::WithParamInterface<NoFolderCase> {
 protected:
  void SetUp() override {
    // blocker_ must be set and the file written before the base SetUp runs, because configure
    // reads the path and the engine has to find a plain file there. The temporary stream closes at
    // the end of its statement, so the file is complete.
    blocker_ = scratch_.path() / "blocker";
    std::ofstream(blocker_) << "a file, not a folder";
    EngineTest::SetUp();
  }
  // Both non-empty choices fail for the same reason: a directory cannot be made where a regular
  // file stands, nor below one. NotGiven clears the path instead, which counts as a choice and not
  // as an error.
  void configure(engine::EngineConfig& config) override {
    switch (GetParam().folder) {
      case Folder::NotGiven: config.data_dir.clear(); break;
      case Folder::FileInItsPlace: config.data_dir = blocker_; break;
      case Folder::UnderAFile: config.data_dir = blocker_ / "inkride"; break;
    }
  }
  // A folder apart from the fixture's own data folder, so the closing count of entries sees just
  // what the test left here.
  testsupport::TempDir scratch_{"inkride-nofolder"};
  fs::path blocker_;
};

TEST_P(NoDataFolder, NothingPerUserIsWrittenAndPrefsLiveInMemory) {
  const engine::Application& app = eng().app();
  EXPECT_TRUE(app.data_dir().empty());
  for (const char* name : {"prefs.db", "settings.json", "GameData.dat", "analytics_events.jsonl"})
    EXPECT_TRUE(app.data_path(name).empty()) << name;
  EXPECT_EQ(count_logged("Cannot use the data folder", engine::LogLevel::Error), GetParam().error_line ? 1 : 0);

  eng().prefs().set_int("Level", 7);
  // save() has nowhere to write and must still leave the value readable. The restart then drops
  // the copy in memory, so a missing key shows that nothing was stored.
  eng().prefs().save();
  EXPECT_EQ(eng().prefs().get_int("Level"), 7) << "the run keeps its preferences in memory";
  restart();
  EXPECT_FALSE(eng().prefs().has_key("Level")) << "and nothing was written for the next run";
  // The blocking file is left as it was; nothing appeared beside it.
  EXPECT_TRUE(fs::is_regular_file(blocker_));
  // The one entry is the blocker itself; anything made next to it would raise the count to 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDataFolder,
                         ::testing::Values(NoFolderCase{"NotGiven", Folder::NotGiven, false},
                                           NoFolderCase{"FileInItsPlace", Folder::FileInItsPlace, true},
                                           NoFolderCase{"UnderAFile", Folder::UnderAFile, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class DataFolder : public testsupport::EngineTest {};

TEST_F(DataFolder, PathsAreInsideTheFolderAndAMissingFolderIsMade) {
  const engine::Application& app = eng().app();
  EXPECT_EQ(app.data_path("prefs.db"), data_dir() / "prefs.db");
  EXPECT_EQ(app.data_path("sub/file.json"), data_dir() / "sub" / "file.json");
  EXPECT_TRUE(app.data_path("").empty());
  EXPECT_EQ(app.data_path("/var/tmp/elsewhere.json"), fs::path("/var/tmp/elsewhere.json"))
      << "a name given as an absolute path is used as given";
  // The engine goes first, so that it no longer uses the folder when it is removed; make_engine
  // then has to create it again. Level surviving the restart shows that the new folder is really
  // written to.
  destroy_engine();
  fs::remove_all(data_dir());
  make_engine();
  EXPECT_TRUE(fs::is_directory(data_dir()));
  eng().prefs().set_int("Level", 3);
  restart();
  EXPECT_EQ(eng().prefs().get_int("Level"), 3);
}

// A backend reporting chosen capabilities.
class StubBackend final : public engine::Backend {
 public:
  explicit StubBackend(engine::BackendCapabilities c) : caps_(c) {}
  std::string name() const override { return "headless"; }  // the name decides nothing
  engine::BackendCapabilities capabilities() const override { return caps_; }
  // Returns an output whatever caps_.audio says, since a reference cannot be empty. The backend
  // owns the object behind it.
  engine::AudioOutput& audio() override { return audio_; }

 private:
  engine::BackendCapabilities caps_;
  engine::RecordingAudioOutput audio_;
};

struct CapabilityCase {
  const char* name;
  engine::BackendCapabilities caps;
  bool headless;
};

class Capabilities : public testsupport::EngineTest, public ::testing::WithParamInterface<CapabilityCase> {
 protected:
  void configure(engine::EngineConfig& config) override {
    config.backend = std::make_unique<StubBackend>(GetParam().caps);
  }
};

TEST_P(Capabilities, TheWindowCapabilityDecidesHeadless) {
  const engine::BackendCapabilities got = eng().app().capabilities();
  EXPECT_EQ(got.window, GetParam().caps.window);
  EXPECT_EQ(got.gl, GetParam().caps.gl);
  EXPECT_EQ(got.audio, GetParam().caps.audio);
  EXPECT_EQ(got.rumble, GetParam().caps.rumble);
  EXPECT_EQ(eng().app().is_headless(), GetParam().headless);
  // A headless run does not open addresses, whatever the backend is called.
  eng().app().set_url_opener(nullptr);
  // open_url is tried in the headless cases alone, where it reports success and logs a line
  // instead of opening anything.
  if (GetParam().headless) {
    EXPECT_TRUE(eng().app().open_url("https://example.org/"));
    EXPECT_TRUE(logged("Open URL (headless, not opened)"));
  }
  // Called for its log line, which must appear exactly when the run is headless.
  engine::haptics();
  EXPECT_EQ(logged("Haptics: no vibration device (headless)"), GetParam().headless);
}

// OffscreenFrames and WindowWithoutSound differ in window alone, both having gl, so their opposite
// headless results can come from no other flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capabilities,
    ::testing::Values(CapabilityCase{"Nothing", {}, true},
                      CapabilityCase{"OffscreenFrames", {.window = false, .gl = true}, true},
                      CapabilityCase{"Window", {.window = true, .gl = true, .audio = true, .rumble = true}, false},
                      CapabilityCase{"WindowWithoutSound", {.window = true, .gl = true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
