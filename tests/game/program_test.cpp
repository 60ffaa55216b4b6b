// The program as a player starts it: options, and quitting by a signal
// through the normal quit path so progress is saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

// Starts the built game as a child process and judges it from outside, by its exit status, its log
// and the files in its data folder. Each test has its own temporary folder and is skipped when the
// program has not been built. Tests that need a running game wait for the save file to appear
// before they go on. The variable declared here passes the test's own environment to the child,
// which the test without a display relies on.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(INKRIDE_BINARY_DIR) / "game" / "inkride";

// Starts the program with its output in `log`; returns the child's pid.
pid_t start(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  std::string prog = kProgram.string();
  argv.push_back(prog.data());
  // The argument list needs writable characters, so the texts are copied. The pointers lead into
  // these strings, which must not change or go away before the spawn call returns.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Error output is opened on the log and normal output is then made a duplicate of it. Sharing
  // one file position, the two cannot overwrite each other. Opening also empties the file, so a
  // log used again holds only the latest run.
  posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 2, 1);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // posix_spawn reports failure by returning an error number, so it is turned into -1 here for the
  // callers' check that the pid is above 0.
  return rc == 0 ? pid : -1;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Program, TerminateSignalQuitsThroughTheQuitPathAndSaves) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path log = dir.path() / "log.txt";
  const pid_t pid = start({"--headless", "--data-dir", data.string()}, log);
  ASSERT_GT(pid, 0);
  // The record is loaded (and first written) when the advert facade starts.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polls every 50 milliseconds for up to 60 seconds, so a fast start costs little and a slow
  // machine still passes.
  while (!fs::exists(data / "GameData.dat") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(data / "GameData.dat")) << read_all(log);
  // Gives the start-up a moment to go on after its first write before the file is taken away.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  fs::remove(data / "GameData.dat");  // so the save seen below is the one made on quit
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // With the default handling of SIGTERM the child would end by the signal and this would be
  // false; it holds only if the program exits by itself.
  ASSERT_TRUE(WIFEXITED(status)) << "killed instead of quitting";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(read_all(log).find("Quit requested by a signal"), std::string::npos) << read_all(log);
  EXPECT_TRUE(fs::exists(data / "GameData.dat")) << "the quit path saves the record";
}

TEST(Program, ASecondProgramOnTheSameDataFolderSaysSoAndExitsWithOne) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  const fs::path first_log = dir.path() / "first.txt", second_log = dir.path() / "second.txt";
  const pid_t first = start({"--headless", "--data-dir", data.string()}, first_log);
  ASSERT_GT(first, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(data / "GameData.dat") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(data / "GameData.dat")) << read_all(first_log);

  // The frame limit keeps a failure short: if this run were let in, it would end after five frames
  // instead of blocking the wait below.
  const pid_t second = start({"--headless", "--frames", "5", "--data-dir", data.string()}, second_log);
  ASSERT_GT(second, 0);
  int status = 0;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = read_all(second_log);
  // The message has to name the first child's own process number and the folder, so a player can
  // tell which program to close.
  EXPECT_NE(said.find("another inkride (process " + std::to_string(first) + ") is using the data folder " +
                      data.string()),
            std::string::npos)
      << said;
  // The player should get the explanation above and not the bare database error.
  EXPECT_EQ(said.find("database is locked"), std::string::npos) << said;

  // The first goes on undisturbed, and once it has gone the folder is free.
  kill(first, SIGTERM);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(first_log);
  // Writes to the second log again, which is emptied on opening, so the text shown on failure
  // belongs to this run.
  const pid_t third = start({"--headless", "--frames", "5", "--data-dir", data.string()}, second_log);
  ASSERT_GT(third, 0);
  ASSERT_EQ(waitpid(third, &status, 0), third);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(second_log);
}

TEST(Program, WithoutADisplayItSaysOnceWhatItDoesAndPacesItsFrames) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  // No display of any kind for the child.
  std::vector<std::pair<std::string, std::string>> saved;
  // The child inherits this process's environment, so the variables are removed here. Only those
  // that were set are remembered, and they are put back straight after the spawn, before any check
  // can leave the test early.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = start({"--frames", "150", "--data-dir", (dir.path() / "data").string()}, log);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  ASSERT_GT(pid, 0);
  int status = 0;
  rusage usage{};
  // Unlike waitpid, wait4 also returns the processor time this one child used.
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(log);

  const std::string said = read_all(log);
  size_t count = 0;
  // Each search starts one character past the last find, so the loop ends once no further copy of
  // the message is left.
  for (size_t at = said.find("No display found"); at != std::string::npos; at = said.find("No display found", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << said;
  EXPECT_NE(said.find("Ctrl-C"), std::string::npos) << said;
  // 150 frames at the game's 50 a second: the loop sleeps between frames
  // instead of drawing frames nobody sees with every core it can get.
  EXPECT_GE(wall, 150 / 50.0 * 0.9);
  // User and system time are added, in seconds, over all threads of the child, so a busy helper
  // thread counts too.
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  EXPECT_LT(cpu, wall * 0.5) << cpu << " s of processor time in " << wall << " s";
}

TEST(Program, BadOptionsExitWithTwoAndTheUsage) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frames", "0"}, {"--window", "10x10"}, {"--seed", "abc"}, {"--no-such-option"}, {"--set", "novalue"}}) {
    const pid_t pid = start(args, log);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << args[0];
    // Every start empties the log, so the usage text found here was printed for these very
    // options.
    EXPECT_NE(read_all(log).find("usage: inkride"), std::string::npos) << args[0];
  }
}

}  // namespace
