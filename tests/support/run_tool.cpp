/*
 * Runs a command through the shell with popen, reads its merged output to the end and then turns
 * the wait status into an exit code.
 */
#include "tests/support/run_tool.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

ToolRun RunTool(const std::filesystem::path& tool, const std::string& args) {
  ToolRun r;
  const std::string command = "'" + tool.string() + "' " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testsupport
