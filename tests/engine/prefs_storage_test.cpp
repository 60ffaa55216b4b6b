// A preference store that cannot be written is not a damaged one: on a full
// disk or a read-only folder the healthy file is kept as it is, its values
// are used, the run keeps changes in memory (said once), and the next start
// writes to the file again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/prefs.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/small_disk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsStorageTest : public testsupport::EngineTest {};

std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(PrefsStorageTest, AStoreThatCannotBeWrittenIsKeptReadAndUsedAgainWhenItCanBe) {
  struct Case {
    const char* name;
    Prefs::Trouble trouble;
    const char* said;
  };
  const Case cases[] = {
      {"disk full", Prefs::Trouble::NoSpace, "no space left on the disk"},
      {"read-only", Prefs::Trouble::ReadOnly, "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::SmallDisk disk(512);
    if (!disk.usable()) GTEST_SKIP() << disk.why();
    const fs::path file = disk.path() / "prefs.db";
    {
      Prefs p(file);
      p.set_int("FIRST_TIME_INSTALL", 0);
      p.set_string("FIRST_TIME_OPEN_GAME", "5249068800000000000");
      for (int i = 0; i < 8; ++i) p.set_int("key" + std::to_string(i), i);
    }
    const std::string before = bytes(file);
    ASSERT_FALSE(before.empty());
    if (c.trouble == Prefs::Trouble::NoSpace) disk.fill();
    else ASSERT_TRUE(disk.set_read_only(true));
    clear_logs();
    {
      Prefs p(file);
      EXPECT_EQ(p.trouble(), c.trouble);
      EXPECT_TRUE(p.moved_aside().empty()) << "a sound file is never moved aside";
      EXPECT_EQ(p.get_int("FIRST_TIME_INSTALL", 1), 0) << "its values are used";
      EXPECT_EQ(p.get_string("FIRST_TIME_OPEN_GAME"), "5249068800000000000");
      EXPECT_EQ(p.get_int("key7", -1), 7);
      p.set_int("CURRENT_LEVEL", 12);
      p.set_int("key0", 100);
      EXPECT_EQ(p.get_int("CURRENT_LEVEL"), 12) << "the run keeps its changes in memory";
      EXPECT_EQ(count_logged("Preferences", LogLevel::Error), 1) << "said once";
      EXPECT_EQ(count_logged(c.said, LogLevel::Error), 1);
      EXPECT_EQ(count_logged("damaged"), 0);
    }
    EXPECT_EQ(bytes(file), before) << "the file is as it was";
    for (const auto& e : fs::directory_iterator(disk.path()))
      EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();

    // Space or write access back: the next start uses the file again.
    if (c.trouble == Prefs::Trouble::NoSpace) disk.free_space();
    else ASSERT_TRUE(disk.set_read_only(false));
    clear_logs();
    {
      Prefs p(file);
      EXPECT_EQ(p.trouble(), Prefs::Trouble::None);
      EXPECT_EQ(p.get_int("FIRST_TIME_INSTALL", 1), 0);
      EXPECT_EQ(p.get_int("key0", -1), 0) << "what the troubled run changed was not written";
      EXPECT_FALSE(p.has_key("CURRENT_LEVEL"));
      p.set_int("CURRENT_LEVEL", 3);
    }
    EXPECT_EQ(Prefs(file).get_int("CURRENT_LEVEL"), 3);
    EXPECT_EQ(count_logged("Preferences", LogLevel::Error), 0);
  }
}

TEST_F(PrefsStorageTest, ADiskThatFillsDuringTheRunIsSaidOnceAndTheValuesStay) {
  testsupport::SmallDisk disk(512);
  if (!disk.usable()) GTEST_SKIP() << disk.why();
  const fs::path file = disk.path() / "prefs.db";
  Prefs p(file);
  p.set_int("a", 1);
  disk.fill();
  clear_logs();
  const std::string big(64 * 1024, 'z');  // more than a page: the file must grow
  for (int i = 0; i < 20; ++i) p.set_string("big" + std::to_string(i), big);
  EXPECT_EQ(p.trouble(), Prefs::Trouble::NoSpace);
  EXPECT_EQ(count_logged("Preferences", LogLevel::Error), 1);
  EXPECT_EQ(p.get_string("big19"), big);
  EXPECT_EQ(p.get_int("a"), 1);
}

// Never more than a bounded search for a free name, and an empty answer when
// every name is taken, so a caller cannot loop on it.
TEST(AsideName, TakesAFreeNameOrNoneAfterABoundedSearch) {
  testsupport::TempDir dir;
  const fs::path file = dir.path() / "prefs.db";
  const fs::path first = aside_name(file);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.parent_path(), dir.path());
  EXPECT_EQ(first.filename().string().rfind("prefs.db.damaged-", 0), 0u) << first;
  std::ofstream(first) << "x";
  const fs::path second = aside_name(file);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  // Every name of this second taken: none is given. (The names carry the
  // time to the second; a second that ticks over in between is tried again.)
  bool checked = false;
  for (int attempt = 0; attempt < 3 && !checked; ++attempt) {
    const fs::path base = aside_name(file);
    ASSERT_FALSE(base.empty());
    fs::path stem = base;
    const std::string name = base.filename().string();
    if (name.size() > 2 && name[name.size() - 2] == '-') stem.replace_filename(name.substr(0, name.size() - 2));
    for (int n = 0; n < kAsideTries; ++n) {
      fs::path taken = stem;
      if (n > 0) taken += "-" + std::to_string(n);
      std::ofstream(taken) << "x";
    }
    const fs::path none = aside_name(file);
    if (none.empty()) {
      checked = true;
    } else {
      EXPECT_NE(none.filename().string().substr(0, stem.filename().string().size()), stem.filename().string())
          << "a taken name was given: " << none;
    }
  }
  EXPECT_TRUE(checked);
}

}  // namespace
