// Every per-user file follows one rule when the data folder is missing or
// cannot be made: the save file, the preference store, the event log and the
// remote values are kept in memory for the run and nothing is written, not
// even beside the program.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine.h"
#include "progress/user_data/user_data_manager.h"
#include "services/analytics/event_log.h"
#include "services/platform/analytics_service.h"
#include "services/platform/platform.h"
#include "services/remote_config/desktop_remote_config.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

enum class Folder { NotGiven, FileInItsPlace, UnderAFile };

class DataFolderPolicy : public testsupport::EngineTest, public ::testing::WithParamInterface<Folder> {
 protected:
  void SetUp() override {
    blocker_ = scratch_.path() / "blocker";
    std::ofstream(blocker_) << "a file, not a folder";
    // A writer that falls back to the working folder would show up here.
    previous_cwd_ = fs::current_path();
    fs::current_path(scratch_.path());
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::current_path(previous_cwd_);
  }
  void configure(engine::EngineConfig& config) override {
    switch (GetParam()) {
      case Folder::NotGiven: config.data_dir.clear(); break;
      case Folder::FileInItsPlace: config.data_dir = blocker_; break;
      case Folder::UnderAFile: config.data_dir = blocker_ / "inkride"; break;
    }
  }
  int EntriesInScratch() const {
    return static_cast<int>(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()));
  }
  testsupport::TempDir scratch_{"inkride-policy"};
  fs::path blocker_;
  fs::path previous_cwd_;
};

TEST_P(DataFolderPolicy, EveryPerUserFileStaysInMemory) {
  // The save file: a fresh record, played with, saved without a file or an error line.
  progress::UserDataManager& m = progress::UserDataManager::Instance();
  EXPECT_TRUE(m.dataFilePath.empty());
  m.Load();
  ASSERT_TRUE(m.userData.has_value());
  EXPECT_EQ(m.source, progress::UserDataManager::Source::New);
  m.GetService().Gem = 42;
  EXPECT_FALSE(m.Save().ok);
  EXPECT_EQ(m.GetService().Gem, 42);
  EXPECT_FALSE(logged("was not written"));

  // The preference store.
  eng().prefs().set_int("Level", 5);
  eng().prefs().save();

  // The event log and the analytics service's log.
  services::event_log()->Append("test", {{"event", "kept?"}});
  EXPECT_FALSE(logged("cannot be written"));
  auto* analytics = dynamic_cast<services::DesktopAnalyticsService*>(services::analytics_service().get());
  ASSERT_NE(analytics, nullptr);
  EXPECT_TRUE(analytics->file().empty());

  // The remote values: nothing local to read, nowhere to keep activated values.
  const services::DesktopRemoteConfigOptions o = services::DesktopRemoteConfigOptions::FromSettings();
  EXPECT_TRUE(o.local_file.empty());
  EXPECT_TRUE(o.activated_file.empty());

  EXPECT_EQ(EntriesInScratch(), 1) << "only the blocking file: nothing was written beside the program";
  EXPECT_TRUE(fs::is_regular_file(blocker_));
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderPolicy,
                         ::testing::Values(Folder::NotGiven, Folder::FileInItsPlace, Folder::UnderAFile),
                         [](const auto& info) {
                           switch (info.param) {
                             case Folder::NotGiven: return std::string("NotGiven");
                             case Folder::FileInItsPlace: return std::string("FileInItsPlace");
                             case Folder::UnderAFile: return std::string("UnderAFile");
                           }
                           return std::string("Unknown");
                         });

}  // namespace
