// Every command-line tool (and the game) answers --help with its usage and
// exit 0, and a bad argument with one line and exit 2, never taking an
// option for a file or folder name.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. The status stays -1 when the program could not be started, a value no
// case expects.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs `program args...` in `cwd`, output and errors kept apart.
Outcome run(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd) {
  // Single quotes hand each argument over unchanged, so the empty string after --data-dir and the
  // leading space in " 5" survive the shell. An argument must not itself hold a single quote.
  std::string cmd = "cd '" + cwd.string() + "' && '" + program.string() + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  // popen gives back standard output only, so errors go through a file. That also leaves a single
  // pipe to drain, and the child cannot block on a second one.
  const fs::path err = cwd / "stderr.txt";
  cmd += " 2>'" + err.string() + "'";
  Outcome r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Called only after reading to the end of the output, so the child is never cut off while
    // still writing.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  if (FILE* f = fopen(err.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) r.err.append(buf, n);
    fclose(f);
  }
  // The caller checks that its folder is empty after the runs, so this helper's own file must go.
  fs::remove(err);
  return r;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
size_t lines(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(ToolArguments, HelpIsUsageAndABadArgumentIsOneLineAndExitTwo) {
  const fs::path bin = INKRIDE_BINARY_DIR;
  struct Tool {
    fs::path program;
    std::vector<std::vector<std::string>> bad;
  };
  const Tool tools[] = {
      {bin / "tools" / "artgen", {{"--bogus"}, {"out", "--bogus"}, {"--render", "x", "y", "12abc"}, {}}},
      {bin / "tools" / "citymap", {{"--bogus"}, {"--seed"}, {"--seed", "x"}}},
      {bin / "tools" / "savetool", {{"--bogus"}, {"decode"}, {"frobnicate", "x"}, {"check", "f", "--key"}}},
      {bin / "tools" / "levelcheck", {{"--bogus"}, {"--assets"}, {"abc"}}},
      {bin / "tools" / "rideplot", {{"--bogus"}, {"only-one"}}},
      {bin / "tools" / "trafficsoak", {{"--bogus"}, {"--frames", "0"}, {"--game"}}},
      {bin / "tools" / "frametime", {{"--bogus"}, {"0"}, {"300", "40"}, {"300", "40", "x"}}},
      {bin / "game" / "inkride", {{"--bogus"}, {"--seed", "-1"}, {"--data-dir", ""}, {"--frames", "0"}}},
  };
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.program.filename().string());
    if (!fs::exists(t.program)) GTEST_SKIP() << t.program << " is not built";
    // One fresh folder per tool, so whatever is left in it comes from that tool.
    testsupport::TempDir cwd;
    for (const char* help : {"--help", "-h"}) {
      const Outcome r = run(t.program, {help}, cwd.path());
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find("usage"), std::string::npos) << r.out;
      // Help belongs on standard output alone; a refusal is looked for on the error side below.
      EXPECT_TRUE(r.err.empty()) << r.err;
    }
    for (const auto& args : t.bad) {
      std::string shown;
      for (const auto& a : args) shown += " '" + a + "'";
      SCOPED_TRACE(shown);
      const Outcome r = run(t.program, args, cwd.path());
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(lines(r.err), 1u) << r.err;
    }
    // Nothing was made from an option's name.
    for (const auto& e : fs::directory_iterator(cwd.path()))
      ADD_FAILURE() << "left " << e.path().filename() << " behind";
  }
}

TEST(ToolArguments, TheGameTakesEverySeedAndRefusesNegativeOnes) {
  const fs::path game = fs::path(INKRIDE_BINARY_DIR) / "game" / "inkride";
  if (!fs::exists(game)) GTEST_SKIP() << "inkride is not built";
  testsupport::TempDir cwd;
  struct Case {
    const char* seed;
    int status;
  };
  // The accepted seeds reach past the signed 64-bit range: 9223372036854775808 is 2^63 and
  // 18446744073709551615 is 2^64 - 1, the largest that fits, so one more is refused. The last
  // three are forms strtoull would accept, "-1" even wrapping round to 2^64 - 1.
  const Case cases[] = {{"0", 0}, {"9223372036854775808", 0}, {"18446744073709551615", 0},
                        {"18446744073709551616", 2}, {"-1", 2}, {"+5", 2}, {" 5", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const Outcome r = run(game, {"--headless", "--frames", "1", "--data-dir", (cwd.path() / "data").string(), "--seed", c.seed},
                      cwd.path());
    EXPECT_EQ(r.status, c.status) << r.err;
  }
  fs::remove_all(cwd.path() / "data");
}

}  // namespace
