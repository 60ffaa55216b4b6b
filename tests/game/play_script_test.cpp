// The ./play script around a stand-in build: the build's progress is shown
// while it runs, its whole output only when it fails, and the program is
// started with the options given.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs a copy of the real play script in a temporary folder, where small bash scripts stand in for
// the dependency installer, the build and the game. Each test first writes its own
// scripts/build.sh, which the set-up leaves out, then calls Play and searches the captured output.
// Normal and error output go to the same file, so both are checked together.
class PlayScript : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root() / "scripts");
    fs::create_directories(root() / "build/default/game");
    fs::copy_file(fs::path(INKRIDE_SOURCE_DIR) / "play", root() / "play");
    Script("scripts/install-deps.sh", "exit 0");
    // Echoes its arguments joined by spaces, which lets a test see both that the game was started
    // and with which options.
    Script("build/default/game/inkride", "echo \"game started with: $*\"");
  }
  const fs::path& root() const { return dir_.path(); }
  void Script(const std::string& path, const std::string& body) {
    const fs::path p = root() / path;
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before it is made executable and run.
    std::ofstream(p) << "#!/usr/bin/env bash\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
  }
  // Runs ./play with its output (not a terminal) captured; returns the exit status.
  int Play(const std::string& args, std::string& output) {
    const fs::path out = root() / "out.txt";
    // The paths are quoted so that spaces in them survive; the arguments are left bare so that the
    // shell splits them into separate options.
    const std::string cmd = "'" + (root() / "play").string() + "' " + args + " >'" + out.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(out);
    std::ostringstream s;
    s << in.rdbuf();
    output = s.str();
    // A run ended by a signal gives -1, which no normal exit status (0 to 255) can be mistaken
    // for.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

 private:
  testsupport::TempDir dir_{"inkride-play"};
};

TEST_F(PlayScript, ShowsTheBuildsProgressThenStartsTheGame) {
  Script("scripts/build.sh",
         "echo '-- configuring'\n"
         "echo '[1/3] Building CXX object engine/a.cpp.o'\n"
         "echo 'a compiler note'\n"
         "echo '[2/3] Building CXX object game/b.cpp.o'\n"
         "echo '[3/3] Linking CXX executable game/inkride'");
  std::string out;
  ASSERT_EQ(Play("--headless --frames 3", out), 0) << out;
  EXPECT_NE(out.find("play: building inkride"), std::string::npos) << out;
  const size_t first = out.find("[1/3] Building CXX object engine/a.cpp.o");
  const size_t last = out.find("[3/3] Linking CXX executable game/inkride");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(last, std::string::npos) << out;
  EXPECT_LT(first, last);
  EXPECT_EQ(out.find("a compiler note"), std::string::npos) << "only the steps are shown while it goes well";
  EXPECT_NE(out.find("game started with: --headless --frames 3"), std::string::npos) << out;
}

TEST_F(PlayScript, AFailedBuildShowsItsWholeOutputAndExitsWithOne) {
  Script("scripts/build.sh",
         "echo '[1/2] Building CXX object engine/a.cpp.o'\n"
         "echo 'engine/a.cpp:3: error: expected a semicolon'\n"
         "exit 1");
  std::string out;
  EXPECT_EQ(Play("", out), 1) << out;
  EXPECT_NE(out.find("engine/a.cpp:3: error: expected a semicolon"), std::string::npos) << out;
  EXPECT_NE(out.find("play: the build failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("game started"), std::string::npos) << out;
}

}  // namespace
