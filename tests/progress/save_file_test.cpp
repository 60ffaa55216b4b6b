// The user record through real save files on disk: first start, restarts,
// grown catalogues, damaged files in every way we know, interrupted saves
// and failed writes. Progress must never be lost while a good copy exists.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "framework/notices/player_notices.h"
#include "progress/game_manager/game_manager.h"
#include "progress/user_data/file_io_helper.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/nrbf_writer.h"
#include "progress/user_data/user_data_manager.h"
#include "services/remote_config/config.h"
#include "tests/progress/nrbf_stream_builder.h"
#include "tests/support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

using Source = progress::UserDataManager::Source;

// A missing file reads as an empty vector without an error, so comparing two reads also succeeds
// when both files are absent.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& plain, std::string_view key = progress::GlobalConstants::DefaultDesKey) {
  return progress::DesEncryption(key).Encrypt(plain).bytes;
}

// Each test plays whole runs of the game against one data folder. Restart makes a new engine on
// the same files and starts it; Fresh empties the folder and leaves the start to the caller.
// Manager() and Record() look up the instance at each call, so call them again after a restart and
// do not keep a reference.
class SaveFileTest : public testsupport::EngineTest {
 protected:
  // The overrides count when an engine is made, so a test that changes them has to restart before
  // the change takes effect.
  void configure(engine::EngineConfig& config) override { config.setting_overrides = overrides; }

  // What the game does at start: the game manager exists, then the advert
  // facade sets the key and loads the record.
  progress::UserDataManager::LoadResult Start(std::size_t pens = 8, std::size_t erasers = 6) {
    // The manager must exist before Load, which sizes the unlock arrays from its two lists.
    // Without it Load would bring in one with the asset catalogues, and the sizes given here would
    // have no effect. The key is set before Load because Load decrypts with it.
    auto* g = engine::create_object("GameManager")->add_component<progress::GameManager>();
    g->ListBasePen.resize(pens);
    g->ListBaseEraser.resize(erasers);
    progress::UserDataManager& m = progress::UserDataManager::Instance();
    m.InitDesEncrypt(progress::GlobalConstants::DesKey());
    return m.Load();
  }
  progress::UserDataManager::LoadResult Restart(std::size_t pens = 8, std::size_t erasers = 6) {
    restart();
    return Start(pens, erasers);
  }
  // A new engine on an empty data folder.
  void Fresh() {
    // The old engine goes first, so that whatever it may write while shutting down is deleted as
    // well.
    destroy_engine();
    for (const auto& e : fs::directory_iterator(data_dir())) fs::remove_all(e.path());
    make_engine();
  }
  progress::UserDataManager& Manager() { return progress::UserDataManager::Instance(); }
  progress::UserData& Record() { return *Manager().userData; }

  fs::path SavePath() const { return data_dir() / "GameData.dat"; }
  fs::path BackupPath() const { return data_dir() / "GameData.dat.bak"; }

  // Reads from disk without going through the manager, so a test can tell what was saved from what
  // is in play. If the file cannot be read, the test is marked failed and goes on with a default
  // record.
  progress::UserData Decode(const fs::path& p, std::string_view key = progress::GlobalConstants::DefaultDesKey) {
    progress::SaveReadResult r = progress::ReadSaveFile(p, progress::DesEncryption(key));
    EXPECT_TRUE(r.record) << p << ": " << r.error;
    return r.record ? *r.record : progress::UserData{};
  }

  // The match is on the marker in the name, so a backup that was moved aside counts as well as a
  // main file. The list is sorted because directory iteration has no fixed order.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data_dir())) {
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> out;
    for (const auto& l : logs)
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  // A first start, then two saves: the file holds Gem 222, the backup Gem 111.
  void TwoSaves() {
    // Start already writes the default record. The first Save makes that file the backup, and the
    // second replaces it there with the file holding Gem 111. A failed ASSERT leaves this helper
    // only, not the test that called it.
    Start();
    Record().Gem = 111;
    ASSERT_TRUE(Manager().Save().ok);
    Record().Gem = 222;
    ASSERT_TRUE(Manager().Save().ok);
  }

  std::vector<std::pair<std::string, std::string>> overrides;
};

TEST_F(SaveFileTest, FirstStartCreatesTheFileWithTheDefaults) {
  ASSERT_FALSE(fs::exists(SavePath()));
  EXPECT_EQ(Start().source, Source::New);
  ASSERT_TRUE(fs::exists(SavePath()));
  const progress::UserData saved = Decode(SavePath());
  EXPECT_EQ(saved, progress::NewUserData(8, 6));
  EXPECT_EQ(Record(), saved);
  // The very first start writes the version empty.
  EXPECT_EQ(saved.CurrentVersion, "");
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SaveFileTest, LoadWithoutAGameManagerSizesTheRecordToTheAssetCatalogues) {
  progress::UserDataManager& m = Manager();
  m.InitDesEncrypt(progress::GlobalConstants::DesKey());
  EXPECT_EQ(m.Load().source, Source::New);
  const progress::GameManager* g = progress::GameManager::Find();
  ASSERT_NE(g, nullptr);
  // The name shows that Load's own lookup made this manager, since the one made in Start is called
  // plain "GameManager".
  EXPECT_EQ(g->game_object().name, "GameManager (Singleton)");
  EXPECT_EQ(Record().UnlockPen->size(), g->ListBasePen.size());
  EXPECT_EQ(Record().UnlockEraser->size(), g->ListBaseEraser.size());
  EXPECT_GE(g->ListBasePen.size(), 8u);
}

TEST_F(SaveFileTest, RestartKeepsProgressAndTheVersionReachesTheFileWithTheNextSave) {
  Start();
  Record().Gem = 340;
  Record().Level_Unlock = 12;
  Record().Level_Last_Play = 11;
  Record().MusicEnabled = false;
  Record().dayLogin = "03/25/2024 10:00:00";
  ASSERT_TRUE(Manager().Save().ok);

  EXPECT_EQ(Restart().source, Source::File);
  EXPECT_EQ(Record().Gem, 340);
  EXPECT_EQ(Record().Level_Unlock, 12);
  EXPECT_EQ(Record().Level_Last_Play, 11);
  EXPECT_FALSE(Record().MusicEnabled);
  EXPECT_EQ(Record().dayLogin, "03/25/2024 10:00:00");
  // Load puts the version of the running build into the record in memory, while the file keeps the
  // empty version of the first start until the next save.
  EXPECT_EQ(Record().CurrentVersion, eng().app().version());
  EXPECT_EQ(Decode(SavePath()).CurrentVersion, "");  // loading does not write
  ASSERT_TRUE(Manager().Save().ok);
  EXPECT_EQ(Decode(SavePath()).CurrentVersion, eng().app().version());
}

TEST_F(SaveFileTest, GrownCatalogueAddsUnownedItemsWithoutWriting) {
  Start(3, 2);
  (*Record().UnlockPen)[2] = true;
  Record().PenSelected = 2;
  ASSERT_TRUE(Manager().Save().ok);
  const std::vector<uint8_t> before = ReadBytes(SavePath());

  // Three pens grow to eight. The old entries keep their places, so PenSelected 2 still names an
  // owned pen, and the five new ones are false. The growth stays in memory until a save.
  Restart(8, 6);
  EXPECT_EQ(Record().UnlockPen, std::vector<bool>({true, false, true, false, false, false, false, false}));
  EXPECT_EQ(Record().UnlockEraser, std::vector<bool>({true, false, false, false, false, false}));
  EXPECT_EQ(Record().PenSelected, 2);
  EXPECT_EQ(ReadBytes(SavePath()), before);
}

TEST_F(SaveFileTest, AbsentUnlockArrayBecomesOnlyTheFirstItemOwned) {
  progress::UserData old = progress::NewUserData(8, 6);
  // The file is encoded directly because a record loaded by the manager has its arrays filled in.
  // An absent array is not damage: the source is still File, and Gem survives.
  old.UnlockPen.reset();
  old.Gem = 5;
  std::string error;
  WriteBytes(SavePath(), progress::EncodeSaveBytes(old, progress::DesEncryption(progress::GlobalConstants::DefaultDesKey), &error));
  ASSERT_EQ(Start().source, Source::File);
  EXPECT_EQ(Record().UnlockPen, std::vector<bool>({true, false, false, false, false, false, false, false}));
  EXPECT_EQ(Record().Gem, 5);
}

TEST_F(SaveFileTest, SavingTheSameRecordTwiceGivesTheSameBytes) {
  Start();
  Record().Gem = 77;
  Record().dayLogin = "01/02/2025 03:04:05";
  ASSERT_TRUE(Manager().Save().ok);
  const std::vector<uint8_t> first = ReadBytes(SavePath());
  ASSERT_TRUE(Manager().Save().ok);
  EXPECT_EQ(ReadBytes(SavePath()), first);
  // DES works on blocks of 8 bytes, so the padded file is a multiple of 8. That two saves give
  // equal bytes means that neither the time nor anything random goes into the file.
  EXPECT_EQ(first.size() % 8, 0u);
  // Nothing but ciphertext: the plaintext is our stream of the record.
  const progress::CipherResult plain = progress::DesEncryption(progress::GlobalConstants::DefaultDesKey).Decrypt(first);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.bytes, progress::SerializeUserData(Record()));
}

TEST_F(SaveFileTest, EachSaveKeepsThePreviousFileAsTheBackup) {
  TwoSaves();
  EXPECT_EQ(Decode(SavePath()).Gem, 222);
  EXPECT_EQ(Decode(BackupPath()).Gem, 111);
  EXPECT_FALSE(fs::exists(data_dir() / "GameData.dat.tmp"));
}

// Ways a file on disk can go bad. Each gets the good bytes of the file.
struct Damage {
  const char* name;
  std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> make;
  // Looked up in the logged error, so it has to change together with the wording of the loader's
  // messages.
  const char* reason;  // in the error line
};

// The kinds stop the load at different stages. The cut of 3 bytes breaks the block length, while
// 96 bytes are 12 whole blocks and 200 bytes are 25, so those two pass the length check and fail
// in decryption. The last byte is changed because the padding sits in the last block. The "random"
// bytes come from a formula and are the same in each run.
std::vector<Damage> Damages() {
  return {
      {"written under another key", [](const auto&) { return Encrypt(progress::SerializeUserData(progress::NewUserData(1, 1)), "another key"); },
       "cannot be decrypted"},
      {"empty", [](const auto&) { return std::vector<uint8_t>{}; }, "empty"},
      {"truncated to whole blocks", [](const auto& good) { return std::vector<uint8_t>(good.begin(), good.begin() + 96); },
       "cannot be decrypted"},
      {"truncated mid-block", [](const auto& good) { return std::vector<uint8_t>(good.begin(), good.end() - 3); },
       "not a whole number"},
      {"bad padding", [](const auto& good) { auto b = good; b.back() ^= 0x41; return b; }, "bad padding"},
      {"not a UserData",
       [](const auto&) {
         StreamBuilder s;
         s.header(1).library(2, "x").class_head(1, "RideSave", {{"fps", StreamBuilder::BT::Primitive, StreamBuilder::PT::Int32}}, 2);
         return Encrypt(s.int32(60).end().bytes);
       },
       "not a UserData record"},
      {"damaged stream",
       [](const auto&) {
         // The cut is made before encrypting, so decryption and padding succeed and the error has
         // to come from the stream reader.
         auto plain = progress::SerializeUserData(progress::NewUserData(8, 6));
         plain.resize(plain.size() / 2);
         return Encrypt(plain);
       },
       "damaged stream"},
      {"random bytes", [](const auto&) { std::vector<uint8_t> b(200); for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 131 + 7); return b; },
       "cannot be decrypted"},
  };
}

TEST_F(SaveFileTest, DamagedFileIsMovedAsideAndTheBackupLoads) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    Fresh();
    TwoSaves();
    const std::vector<uint8_t> damaged = d.make(ReadBytes(SavePath()));
    WriteBytes(SavePath(), damaged);
    // The check below wants exactly one error line from the restart, so what the saves logged must
    // not count. Falling back to the backup must not add a second error.
    clear_logs();

    EXPECT_EQ(Restart().source, Source::Backup);
    EXPECT_EQ(Record().Gem, 111);
    // The bad file is kept as it was, under a name that says so.
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damaged);
    // One error line: what failed, why, and where the file went.
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SavePath().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(d.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
    // The next save brings the file back; the record it holds is the backup's.
    ASSERT_TRUE(Manager().Save().ok);
    EXPECT_EQ(Restart().source, Source::File);
    EXPECT_EQ(Record().Gem, 111);
  }
}

TEST_F(SaveFileTest, DamagedFileWithoutBackupStartsANewRecordAndKeepsTheFile) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    Fresh();
    Start();
    Record().Gem = 50;
    ASSERT_TRUE(Manager().Save().ok);
    // The save has just kept the first start's file as the backup. Left in place, it would load,
    // and the source would be Backup and not New.
    fs::remove(BackupPath());
    const std::vector<uint8_t> damaged = d.make(ReadBytes(SavePath()));
    WriteBytes(SavePath(), damaged);

    EXPECT_EQ(Restart().source, Source::New);
    EXPECT_EQ(Record(), progress::NewUserData(8, 6));
    // The new record is written to disk during the load, as at a first start. That is possible
    // because the damaged file has already left this name.
    EXPECT_EQ(Decode(SavePath()), progress::NewUserData(8, 6));
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damaged);
  }
}

// With no backup the log must end the story, and the player must hear that
// the earlier progress is gone from play and where its file was kept.
TEST_F(SaveFileTest, DamagedFileWithoutBackupSaysANewRecordWasStartedAndTellsThePlayerOnce) {
  Start();
  Record().Gem = 50;
  ASSERT_TRUE(Manager().Save().ok);
  fs::remove(BackupPath());
  const std::vector<uint8_t> bytes = ReadBytes(SavePath());
  // Eight bytes are one whole cipher block, so the length is still a multiple of 8 and the fault
  // shows in decryption, not in the length check.
  WriteBytes(SavePath(), {bytes.begin(), bytes.end() - 8});
  clear_logs();

  EXPECT_EQ(Restart().source, Source::New);
  const auto aside = MovedAside();
  ASSERT_EQ(aside.size(), 1u);
  const auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("there is no backup, so a new record was started"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find("trying the backup"), std::string::npos) << errors[0];

  auto& notices = framework::PlayerNotices::Instance();
  // TakeNext hands out a notice and removes it, so the empty second call below proves that exactly
  // one was waiting.
  std::optional<framework::PlayerNotice> n = notices.TakeNext();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->kind, framework::NoticeKind::EarlierProgressUnreadable);
  EXPECT_NE(n->text.find("could not be read"), std::string::npos) << n->text;
  EXPECT_NE(n->text.find(aside[0].string()), std::string::npos) << n->text;
  EXPECT_FALSE(notices.TakeNext());

  // The same run meets another damaged file: no second notice.
  WriteBytes(SavePath(), {bytes.begin(), bytes.end() - 8});
  fs::remove(BackupPath());
  // Load is called again without a restart, so that the player has already been told must be
  // remembered from one load to the next within a run.
  EXPECT_EQ(Manager().Load().source, Source::New);
  EXPECT_FALSE(notices.TakeNext());
  // A good load or a first start tells the player nothing.
  Restart();
  EXPECT_FALSE(framework::PlayerNotices::Instance().TakeNext());
  Fresh();
  Start();
  EXPECT_FALSE(framework::PlayerNotices::Instance().TakeNext());
}

// An unreadable file that cannot be moved aside (here every name it could
// take is in use) blocks saving; the player is told once, and each save tries
// the move again, so saving resumes as soon as the way is clear.
TEST_F(SaveFileTest, UnreadableFileThatCannotBeMovedPausesSavesUntilAMoveSucceeds) {
  Start();
  Record().Gem = 50;
  ASSERT_TRUE(Manager().Save().ok);
  fs::remove(BackupPath());
  const std::vector<uint8_t> bytes = ReadBytes(SavePath());
  const std::vector<uint8_t> damaged(bytes.begin(), bytes.end() - 8);
  WriteBytes(SavePath(), damaged);

  // The engine is restarted without Start, so that the clock can be fixed before Load runs and
  // derives a file name from it.
  restart();
  using namespace std::chrono;
  const system_clock::time_point fixed = sys_days{year{2026} / December / 23} + hours{14};
  Manager().clock = [fixed] { return fixed; };
  std::vector<fs::path> taken;
  // Takes the plain name and the suffixes -2 to -1000. The test rests on the move giving up after
  // these thousand names; if it tried more, it would succeed and saving would not pause.
  for (int n = 1; n <= 1000; ++n) {
    taken.push_back(data_dir() / (n == 1 ? std::string("GameData.dat.unreadable-20261223-140000")
                                         : engine::cat("GameData.dat.unreadable-20261223-140000-", n)));
    std::ofstream(taken.back()) << "";
  }
  clear_logs();
  EXPECT_EQ(Start().source, Source::New);
  EXPECT_EQ(ReadBytes(SavePath()), damaged) << "kept, not overwritten by the new record";
  auto& notices = framework::PlayerNotices::Instance();
  std::optional<framework::PlayerNotice> n = notices.TakeNext();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->kind, framework::NoticeKind::SavesPaused);
  EXPECT_NE(n->text.find(SavePath().string()), std::string::npos) << n->text;
  n = notices.TakeNext();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->kind, framework::NoticeKind::EarlierProgressUnreadable) << "and the progress in it is not in play";

  Record().Gem = 7;
  // Each save retries the move and fails without writing. Three rounds show that repeated failures
  // change neither the file nor the number of notices.
  for (int i = 0; i < 3; ++i) {
    const progress::SaveWriteResult r = Manager().Save();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("still cannot be moved aside"), std::string::npos) << r.error;
  }
  EXPECT_EQ(ReadBytes(SavePath()), damaged);
  EXPECT_FALSE(notices.TakeNext()) << "told once, not at every save";

  fs::remove(taken.front());  // a name is free again
  // One Save does both steps: it moves the damaged file to the freed name, then writes the record
  // with Gem 7, which stayed in memory through the pause.
  const progress::SaveWriteResult r = Manager().Save();
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(logged("is now moved to " + taken.front().string() + "; saving resumes"));
  EXPECT_EQ(ReadBytes(taken.front()), damaged) << "the unreadable file is kept under its new name";
  EXPECT_EQ(Decode(SavePath()).Gem, 7);
}

TEST_F(SaveFileTest, RecordCarriesTheOneVersionOfTheBuild) {
  EXPECT_EQ(eng().app().version(), services::Config::versionName);
  EXPECT_EQ(engine::Application().version(), services::Config::versionName);
  Start();
  ASSERT_TRUE(Manager().Save().ok);
  // The first run's record still has the empty version. A second run has to load the file, which
  // sets the version, and save again before the build's version is on disk.
  Restart();
  ASSERT_TRUE(Manager().Save().ok);
  EXPECT_EQ(Decode(SavePath()).CurrentVersion, services::Config::versionName);
}

TEST_F(SaveFileTest, DamagedFileAndBackupAreBothKept) {
  TwoSaves();
  const std::vector<uint8_t> main_bytes = ReadBytes(SavePath());
  const std::vector<uint8_t> backup_bytes = ReadBytes(BackupPath());
  // The main file loses a whole block and the backup a single byte, so they fail for different
  // reasons. Each gets its own error line and its own kept file.
  WriteBytes(SavePath(), {main_bytes.begin(), main_bytes.end() - 8});
  WriteBytes(BackupPath(), {backup_bytes.begin(), backup_bytes.end() - 1});
  clear_logs();

  EXPECT_EQ(Restart().source, Source::New);
  EXPECT_EQ(MovedAside().size(), 2u);
  EXPECT_EQ(ErrorLines().size(), 2u);
  EXPECT_EQ(Decode(SavePath()).Gem, 0);
}

TEST_F(SaveFileTest, FileUnderAKeyTheSettingsNoLongerGiveIsKeptReadable) {
  // The player's settings named a key; a later start no longer has that setting.
  overrides = {{"save.des_key", "the player's own key"}};
  restart();
  TwoSaves();
  overrides.clear();
  clear_logs();

  // To the loader a file under another key is one it cannot decrypt, so it is treated like a
  // damaged one: moved aside, not overwritten, and still readable once the old key is known.
  EXPECT_EQ(Restart().source, Source::New);
  const auto aside = MovedAside();
  ASSERT_EQ(aside.size(), 2u);
  // Nothing is lost: under the old key both kept files still read.
  std::vector<int32_t> gems;
  for (const auto& p : aside) gems.push_back(Decode(p, "the player's own key").Gem);
  std::sort(gems.begin(), gems.end());
  EXPECT_EQ(gems, std::vector<int32_t>({111, 222}));
}

TEST_F(SaveFileTest, MissingFileWithABackupLoadsTheBackup) {
  TwoSaves();
  fs::remove(SavePath());
  clear_logs();
  EXPECT_EQ(Restart().source, Source::Backup);
  EXPECT_EQ(Record().Gem, 111);
  EXPECT_TRUE(logged("is missing; loaded the backup"));
  // With no main file there was nothing unreadable to keep, so a missing file differs from a
  // damaged one here even though both end at the backup.
  EXPECT_TRUE(MovedAside().empty());
}

TEST_F(SaveFileTest, MovedAsideFilesNeverReplaceEachOther) {
  Start();
  const auto now = std::chrono::system_clock::now();
  std::vector<fs::path> moved;
  for (int i = 0; i < 3; ++i) {
    WriteBytes(SavePath(), {static_cast<uint8_t>(i)});
    // All three moves get the same time, so the names made from it collide and each move has to
    // find one that is still free.
    const progress::MoveAsideResult r = progress::MoveAside(SavePath(), now);
    ASSERT_TRUE(r.moved_to) << r.error;
    moved.push_back(*r.moved_to);
  }
  ASSERT_EQ(MovedAside().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(moved[static_cast<std::size_t>(i)]), std::vector<uint8_t>{static_cast<uint8_t>(i)});
}

// Runs `child` in a forked copy of this process; returns its exit status.
int InChild(const std::function<int()>& child) {
  // The child shares the files but has its own copy of memory, so its changes to the record or to
  // hooks do not reach the parent. Nor would a failed EXPECT in it fail the test, so a child has
  // to report through its return value.
  const pid_t pid = fork();
  // _exit ends the child without destructors or the test teardown, which would otherwise run a
  // second time on things the parent still uses.
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by a signal gives 128 plus the signal number, so a crash cannot pass for a return of 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(SaveFileTest, CrashAtAnyPointOfASaveLeavesALoadableFile) {
  for (progress::SaveStep stop : {progress::SaveStep::TempWritten, progress::SaveStep::TempSynced, progress::SaveStep::BackupKept, progress::SaveStep::Renamed}) {
    SCOPED_TRACE(static_cast<int>(stop));
    Fresh();
    TwoSaves();
    const int status = InChild([&] {
      Record().Gem = 333;
      // The hook is set in the child alone, so the parent's later Save runs to its end. If a step
      // were not reached, the child would return 0 and the check for 42 would fail.
      progress::FileIOHelper::Instance().writeOptions.on_step = [stop](progress::SaveStep s) {
        if (s == stop) _exit(42);  // the process dies here, mid-save
      };
      Manager().Save();
      return 0;
    });
    ASSERT_EQ(status, 42);
    EXPECT_EQ(Restart().source, Source::File);
    // The rename is the moment the new record takes effect: before it the main file still holds
    // 222, after it 333. Since the source is File even when the process dies at BackupKept, the
    // backup must be made without taking the main file away.
    EXPECT_EQ(Record().Gem, stop == progress::SaveStep::Renamed ? 333 : 222);
    EXPECT_TRUE(MovedAside().empty());
    // The leftover temporary file does not stop the next save.
    ASSERT_TRUE(Manager().Save().ok);
  }
}

TEST_F(SaveFileTest, FullDiskFailsTheSaveWithItsReasonAndKeepsTheFile) {
  TwoSaves();
  const std::vector<uint8_t> before = ReadBytes(SavePath());
  const int status = InChild([&] {
    // The disk fills after 64 bytes of the new file.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    // This needs a child process: the limit holds for the whole process, and a lowered hard limit
    // cannot be raised again without privilege.
    setrlimit(RLIMIT_FSIZE, &limit);
    Record().Gem = 999;
    const progress::SaveWriteResult r = Manager().Save();
    // The codes 1 to 4 tell the parent which check failed; 0 means that the save failed in the
    // expected way.
    if (r.ok) return 1;
    if (r.error.find("File too large") == std::string::npos) return 2;
    if (Record().Gem != 999) return 3;  // the record in memory is as the game left it
    if (!logged("was not written")) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadBytes(SavePath()), before);
  EXPECT_FALSE(fs::exists(data_dir() / "GameData.dat.tmp"));
  EXPECT_EQ(Restart().source, Source::File);
  EXPECT_EQ(Record().Gem, 222);
}

TEST_F(SaveFileTest, FailedWritesReportTheReason) {
  Start();
  Record().Gem = 10;
  ASSERT_TRUE(Manager().Save().ok);
  const std::vector<uint8_t> before = ReadBytes(SavePath());
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* reason;
  };
  const Case cases[] = {
      {"folder gone", [&] { Manager().dataFilePath = data_dir() / "gone" / "GameData.dat"; }, "No such file or directory"},
      {"temporary name taken by a folder", [&] { fs::create_directory(data_dir() / "GameData.dat.tmp"); }, "Is a directory"},
      {"a folder where the file goes", [&] { fs::create_directories(data_dir() / "sub" / "GameData.dat");
                                             Manager().dataFilePath = data_dir() / "sub" / "GameData.dat"; },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have pointed the path elsewhere, so each one starts from the usual file,
    // whose bytes are compared below.
    Manager().dataFilePath = SavePath();
    c.arrange();
    Record().Gem = 20;
    clear_logs();
    const progress::SaveWriteResult r = Manager().Save();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(Record().Gem, 20);
    EXPECT_EQ(ReadBytes(SavePath()), before);
    // One case puts a folder at the temporary name. Left there, it would make the next case fail
    // for the wrong reason.
    fs::remove_all(data_dir() / "GameData.dat.tmp");
  }
}

TEST_F(SaveFileTest, DateTextsReadBackUnderEveryCulture) {
  Start();
  using namespace std::chrono;
  // In 03/04 both numbers could be the month, so this date shows which order was used. In 03/25
  // and 25/03 only one number can be.
  const progress::DateTime march4 = sys_days(year(2024) / 3 / 4) + hours(10);
  const progress::DateTime march25 = sys_days(year(2024) / 3 / 25) + hours(10);
  EXPECT_EQ(Manager().TimeToString(march4), "03/04/2024 10:00:00");
  struct Case {
    const char* locale;
    const char* text;
    std::optional<progress::DateTime> expected;
  };
  // Under en_US the text 25/03 cannot be read month first and is taken by the day-first attempt.
  // 31/02 fails both ways, as there is neither a month 31 nor a 31 February, so nothing is
  // expected.
  const Case cases[] = {
      // Our own texts read the same on every device.
      {"en_US", "03/04/2024 10:00:00", march4},
      {"en_GB", "03/04/2024 10:00:00", march4},
      {"de_DE", "03/25/2024 10:00:00", march25},
      // Other texts: the device's conventions, then day-first.
      {"en_GB", "25/03/2024 10:00", march25},
      {"en_US", "25/03/2024 10:00:00 ", march25},
      {"en_US", "2024-03-25T10:00:00Z", march25},
      {"en_US", "yesterday", std::nullopt},
      {"en_GB", "31/02/2024 10:00:00", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.text);
    Manager().deviceConventions = progress::DateConventions::ForLocale(c.locale);
    clear_logs();
    EXPECT_EQ(Manager().ConvertTime(c.text), c.expected);
    // A text that no attempt can read gives one warning, not one for each attempt, and a text that
    // reads in the end gives none.
    EXPECT_EQ(count_logged("cannot be read; treated as absent", engine::LogLevel::Warning), c.expected ? 0 : 1);
  }
}

}  // namespace
