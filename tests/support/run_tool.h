// Runs one of the project's command-line tools as a child process and
// collects what it printed. For tests only; blocks until the tool exits.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

struct ToolRun {
  int status = -1;  // exit status; -1 when it could not start or a signal killed it
  std::string out;  // standard output and standard error together
};

// `args` is passed through the shell as written (tests quote what needs it).
ToolRun RunTool(const std::filesystem::path& tool, const std::string& args);

}  // namespace testsupport
