// Command-line options of the inkride program, parsed once at start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

struct Options {
  bool headless = false;
  bool fast = false;             // headless frames unpaced, real time follows frames
  int64_t frames = 0;            // > 0: quit after this many frames
  std::filesystem::path data_dir;
  uint64_t seed = 0;
  bool seed_given = false;
  int window_width = 540;
  int window_height = 960;
  bool window_given = false;
  std::string screenshot;
  bool demo = false;
  std::string replay;
  std::string record;
  std::string trace;
  bool trace_ride = false;       // the trace also gets one line per ride step
  std::string scene;             // first scene to open instead of the default
  bool prototype = false;        // opens the scene-per-level prototype's loader
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
  bool help = false;
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
std::string usage();

}  // namespace game
