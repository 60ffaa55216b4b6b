// The program as a player starts it: options, and quitting by a signal
// through the normal quit path so progress is saved.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

// Runs the built inkride program as a child process and judges it from outside, by its exit
// status, its log and the files it leaves behind. start() spawns it with both output streams going
// to one log file, the test waits for the child, and read_all() fetches what was said. A test is
// skipped when the program is not built, and it works in a temporary folder of its own. The child
// inherits this process's environment as it is when spawned, so a test that needs other variables
// changes them before starting the child and puts them back afterwards.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(INKRIDE_BINARY_DIR) / "game" / "inkride";

// Starts the program with its output in `log`; returns the child's pid.
pid_t start(const std::vector<std::string>& args, const fs::path& log) {
  // posix_spawn wants writable strings and a null pointer at the end. argv only points into prog
  // and copy, so both must live until the spawn returns, and copy must not change once its
  // pointers are taken.
  std::vector<char*> argv;
  std::string prog = kProgram.string();
  argv.push_back(prog.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Standard error is opened on the log first and standard output is then made a duplicate of it,
  // so both share one file position and do not overwrite each other. O_TRUNC drops the text of an
  // earlier run that used the same log.
  posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 2, 1);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno. Any failure becomes -1, which
  // the callers catch by asking for a pid above 0.
  const int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// A file that does not exist yet reads as an empty string, which the polling loops below rely on.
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
  // The file's appearance is the sign that the program is up. The 60 seconds are only an upper
  // limit, and the assertion after the loop prints the log if they run out.
  while (!fs::exists(data / "GameData.dat") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(data / "GameData.dat")) << read_all(log);
  // The file can be seen before the program is done with starting up; the pause lets that settle,
  // so a late first write is less likely to pass for the save on quit.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  fs::remove(data / "GameData.dat");  // so the save seen below is the one made on quit
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A program that did not handle SIGTERM would be ended by the signal itself, and WIFEXITED would
  // be false.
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
  // The second program may start only once the first has the folder in use, and the record's file
  // shows that.
  while (!fs::exists(data / "GameData.dat") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(data / "GameData.dat")) << read_all(first_log);

  // Five frames make it end by itself even if it is wrongly let in, so the wait below does not
  // hang.
  const pid_t second = start({"--headless", "--frames", "5", "--data-dir", data.string()}, second_log);
  ASSERT_GT(second, 0);
  int status = 0;
  ASSERT_EQ(waitpid(second, &status, 0), second);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = read_all(second_log);
  // The message has to name the first program's process id and the folder, so the player can find
  // what is in the way.
  EXPECT_NE(said.find("another inkride (process " + std::to_string(first) + ") is using the data folder " +
                      data.string()),
            std::string::npos)
      << said;
  // The refusal must come in the program's own words, not as the database's error text.
  EXPECT_EQ(said.find("database is locked"), std::string::npos) << said;

  // The first goes on undisturbed, and once it has gone the folder is free.
  kill(first, SIGTERM);
  // Waiting for the first to be gone comes before the third start; otherwise the folder could
  // still be in use.
  ASSERT_EQ(waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(first_log);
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
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    // Only variables that were set are saved. The value is copied before unsetenv, after which the
    // pointer from getenv may no longer be used.
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = start({"--frames", "150", "--data-dir", (dir.path() / "data").string()}, log);
  // The child has its own copy of the environment by now, so this process gets its variables back
  // before an assertion can leave the test.
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  ASSERT_GT(pid, 0);
  int status = 0;
  rusage usage{};
  // wait4 also reports the processor time of this one child, which waitpid does not.
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(log);

  const std::string said = read_all(log);
  size_t count = 0;
  for (size_t at = said.find("No display found"); at != std::string::npos; at = said.find("No display found", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << said;
  EXPECT_NE(said.find("Ctrl-C"), std::string::npos) << said;
  // 150 frames at the game's 50 a second: the loop sleeps between frames
  // instead of drawing frames nobody sees with every core it can get.
  EXPECT_GE(wall, 150 / 50.0 * 0.9);
  // User and system time together, with the microseconds turned into seconds.
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  // Less than half of one core on average: for 3 s of running, under 1.5 s of processor time.
  EXPECT_LT(cpu, wall * 0.5) << cpu << " s of processor time in " << wall << " s";
}

TEST(Program, BadOptionsExitWithTwoAndTheUsage) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--frames", "0"}, {"--window", "10x10"}, {"--seed", "abc"}, {"--no-such-option"}, {"--set", "novalue"}}) {
    // Each start empties the log, so the line count below belongs to this case alone.
    const pid_t pid = start(args, log);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << args[0];
    const std::string said = read_all(log);
    // Both output streams land in the log, so a single newline means nothing else was printed on
    // either.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
    EXPECT_NE(said.find("inkride --help"), std::string::npos) << said;
  }
}

// Starts the program and blocks until it ends. A failed start, a failed wait or death by a signal
// gives -1, which cannot be mistaken for an exit status, since those run from 0 to 255.
int run_to_end(const std::vector<std::string>& args, const fs::path& log) {
  const pid_t pid = start(args, log);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What cannot work is said at start in one line, before any frame runs.
TEST(Program, BadStartingPointsAreRefusedAtOnceInOneLine) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  const fs::path far_replay = dir.path() / "far.json";
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // program reads it. 1e308 still fits a double, so the event is refused for its time, not as bad
  // JSON.
  std::ofstream(far_replay) << R"([{"t": 1e308, "type": "key", "key": "up"}])";
  const std::string data = (dir.path() / "data").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> says;
  };
  // An output file that cannot be made exits with 1; an option whose value makes no sense exits
  // with 2.
  const Case cases[] = {
      {{"--record", "/nonexistent/r.json"}, 1, {"--record", "/nonexistent/r.json"}},
      {{"--screenshot", "/nonexistent/s.png"}, 1, {"--screenshot", "/nonexistent/s.png"}},
      {{"--scene", "Nope"}, 2, {"'Nope'", "GamePlay", "BikeTrack", "PrototypeLoader"}},
      {{"--replay", far_replay.string()}, 2, {"event 0", "under a day"}},
      {{"--data-dir", ""}, 2, {"--data-dir"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = {"--headless", "--frames", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The case that tests --data-dir itself must not get a second, valid one after its empty
    // value.
    if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_to_end(args, log), c.status);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const std::string said = read_all(log);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    for (const std::string& s : c.says) EXPECT_NE(said.find(s), std::string::npos) << said;
  }
  // The other cases share this folder, so a missing record shows that none of them got as far as
  // saving.
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "GameData.dat")) << "nothing ran";
}

// The recording is on disk as it goes: a program killed outright leaves a
// whole list of what it had seen.
TEST(Program, AKilledRecordingKeepsWhatItHadRecorded) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path session = dir.path() / "in.json", recorded = dir.path() / "out.json";
  // The fourth event lies at 30 s, so the session is still going when the first three have been
  // recorded and the program is killed.
  std::ofstream(session) << R"([{"t": 0.3, "type": "key", "key": "up"}, {"t": 0.6, "type": "keyup", "key": "up"},
                               {"t": 0.8, "type": "key", "key": "a"}, {"t": 30, "type": "keyup", "key": "a"}])";
  // Paced frames (no --headless, no display): the session runs in real time.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  const pid_t pid = start({"--scene", "BikeTrack", "--replay", session.string(), "--record", recorded.string(),
                           "--data-dir", (dir.path() / "data").string()},
                          dir.path() / "log.txt");
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  ASSERT_GT(pid, 0);
  size_t seen = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen < 3 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // With exceptions off, a missing or half-written file parses to a discarded value that is not
    // an array, and the loop simply tries again.
    const auto j = nlohmann::json::parse(read_all(recorded), nullptr, false);
    if (j.is_array()) seen = j.size();
  }
  // SIGKILL cannot be caught, so no quit path gets the chance to finish the file.
  kill(pid, SIGKILL);
  int status = 0;
  // Once the child is reaped nothing more can be written, so the read below sees the final state.
  waitpid(pid, &status, 0);
  const auto j = nlohmann::json::parse(read_all(recorded), nullptr, false);
  ASSERT_TRUE(j.is_array()) << read_all(recorded);
  ASSERT_GE(j.size(), 3u) << read_all(dir.path() / "log.txt");
  EXPECT_EQ(j[0]["type"], "key");
  EXPECT_EQ(j[1]["type"], "keyup");
  EXPECT_EQ(j[2]["key"], "a");
}

// A DISPLAY left over from a closed session is no display: the same one
// line as without one, then the game runs headless.
TEST(Program, ADisplayWithNoServerIsTakenAsNoDisplay) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  // The other two variables stay unset, so this dead display is the only one the program can try.
  setenv("DISPLAY", ":473", 1);  // no server there
  const int status = run_to_end({"--frames", "20", "--data-dir", (dir.path() / "data").string()}, log);
  // If DISPLAY was not set before, saved has no entry for it, and the made-up value would
  // otherwise stay for later tests.
  unsetenv("DISPLAY");
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(status, 0);
  const std::string said = read_all(log);
  EXPECT_NE(said.find("No display found"), std::string::npos) << said;
  EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
  EXPECT_EQ(said.find("Cannot open a window"), std::string::npos) << said;
}

// A setting naming a file with a NUL in it once hung the start for ever;
// now it is refused, and a polite kill ends the program whatever it does.
TEST(Program, ANulInAFileSettingIsRefusedAndAKillEndsTheProgram) {
  if (!fs::exists(kProgram)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data", log = dir.path() / "log.txt";
  fs::create_directories(data);
  // The doubled backslash puts the six characters of a JSON escape in the file; the NUL itself
  // appears only when the program parses the setting.
  std::ofstream(data / "settings.json") << "{\"remote_config.activated_file\": \"\\u0000\"}";
  std::ofstream(data / "remote_config_active.json") << "{";  // unreadable: it would be set aside
  const pid_t pid = start({"--headless", "--data-dir", data.string()}, log);
  ASSERT_GT(pid, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A start that hangs is not waited for beyond 30 s; the test then goes on to the kill, which has
  // to work in that case too.
  while (read_all(log).find("Remote data loaded") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(pid, SIGTERM);
  int status = 0;
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // waitpid has no time limit of its own, so a slow end is noticed here only after the program has
  // gone.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(8));
  EXPECT_TRUE(WIFEXITED(status));
  const std::string said = read_all(log);
  EXPECT_NE(said.find("Setting remote_config.activated_file"), std::string::npos) << said;
  EXPECT_NE(said.find("NUL"), std::string::npos) << said;
}

}  // namespace
