// citymap: generates the ride's city from a seed without a window, prints its
// statistics and the colour legend, and writes the map as a PNG and/or JSON.
//
//   citymap --seed N [--width W --height H] [--png FILE] [--json FILE]
//           [--scale S] [--plain] [--verbose]
//
// --scale: pixels per cell in the PNG (default 2, at most 16; the PNG is at
// most 64 Mi pixels and the grid at most what the generator accepts). --plain: the city maker's
// object defaults instead of the ride scene's settings (no edge erosion, no
// dead-end erosion, no districts). --verbose: echo the generation's debug log
// lines (the road crawl reports); otherwise they are only counted. Warnings
// and errors are always shown. Exit status: 0 done, 1 generation or writing
// failed, 2 bad arguments.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "city/grid/cell_colors.h"
#include "city/grid/city_grid.h"
#include "city/grid/ride_city_settings.h"
#include "engine/engine.h"
#include "engine/image_io.h"

namespace {

constexpr const char* kUsage =
    "usage: citymap --seed N [--width W --height H] [--png FILE] [--json FILE] [--scale S] [--plain] [--verbose]";

struct Options {
  int seed = 0;
  int width = 400;
  int height = 200;
  int scale = 2;
  bool plain = false;
  bool verbose = false;
  bool help = false;
  std::string png;
  std::string json;
};

// The largest PNG written: 64 Mi pixels (256 MiB of RGBA), far above the ride's
// 400 x 200 city at the largest scale.
constexpr long long kMaxPngPixels = 64LL * 1024 * 1024;

// The generation settings the options ask for.
void ApplySettings(const Options& o, city::CityGrid& city) {
  if (!o.plain) city::ApplyRideSceneCitySettings(city);
  city.randomSeed = o.seed;
  city.cityWidth = o.width;
  city.cityHeight = o.height;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<Options> ParseArgs(int argc, char** argv, std::string& problem) {
  Options o;
  bool haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return o;
    }
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        problem = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    const auto number = [&](int lo, int& out) {
      const auto v = value();
      if (!v) return false;
      const auto n = ParseInt(*v);
      if (!n || *n < lo) {
        problem = std::string(arg) + " needs a whole number" + (lo > INT32_MIN ? " of at least " + std::to_string(lo) : "") +
                  ", not \"" + std::string(*v) + "\"";
        return false;
      }
      out = *n;
      return true;
    };
    if (arg == "--seed") {
      if (!number(INT32_MIN, o.seed)) return std::nullopt;
      haveSeed = true;
    } else if (arg == "--width") {
      if (!number(1, o.width)) return std::nullopt;
    } else if (arg == "--height") {
      if (!number(1, o.height)) return std::nullopt;
    } else if (arg == "--scale") {
      if (!number(1, o.scale)) return std::nullopt;
      if (o.scale > 16) {
        problem = "--scale is at most 16";
        return std::nullopt;
      }
    } else if (arg == "--png") {
      const auto v = value();
      if (!v) return std::nullopt;
      o.png = std::string(*v);
    } else if (arg == "--json") {
      const auto v = value();
      if (!v) return std::nullopt;
      o.json = std::string(*v);
    } else if (arg == "--plain") {
      o.plain = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else {
      problem = "unknown argument \"" + std::string(arg) + "\"";
      return std::nullopt;
    }
  }
  if (!haveSeed) {
    problem = "--seed is required";
    return std::nullopt;
  }
  // The generator's own limits (cells, and int indices), asked before anything is allocated.
  city::CityGrid probe;
  ApplySettings(o, probe);
  if (const std::string why = probe.SizeProblem(); !why.empty()) {
    problem = "--width " + std::to_string(o.width) + " --height " + std::to_string(o.height) + ": " + why;
    return std::nullopt;
  }
  // The picture is width x height x scale^2 pixels of 4 bytes each.
  const long long pixels = static_cast<long long>(o.width) * o.height * o.scale * o.scale;
  if (!o.png.empty() && pixels > kMaxPngPixels) {
    problem = "--png at --scale " + std::to_string(o.scale) + " would be " + std::to_string(pixels) +
              " pixels; at most " + std::to_string(kMaxPngPixels) + " (use a smaller --scale or grid)";
    return std::nullopt;
  }
  return o;
}

struct Marker {
  int cell;
  city::MapPixel color;
  const char* name;
};

// The map as an image: north (the last row) at the top, each cell a square of
// scale pixels, the special cells ringed so they can be found at a glance.
engine::Image RenderMap(const city::CityGrid& city, int scale, const std::vector<Marker>& markers) {
  const std::vector<uint8_t> cells = city.MakeMapPixels();
  const int w = city.cityWidth, h = city.cityHeight;
  engine::Image image;
  image.width = w * scale;
  image.height = h * scale;
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  const auto put = [&](int px, int py, city::MapPixel p) {
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return;
    uint8_t* d = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
    d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = &cells[(static_cast<size_t>(y) * w + x) * 4];
      const city::MapPixel p{c[0], c[1], c[2], c[3]};
      const int top = (h - 1 - y) * scale;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) put(x * scale + dx, top + dy, p);
    }
  }
  for (const Marker& m : markers) {
    const int cx = (m.cell % w) * scale + scale / 2;
    const int cy = (h - 1 - m.cell / w) * scale + scale / 2;
    const int outer = 5 * scale, inner = 3 * scale;
    for (int dy = -outer; dy <= outer; ++dy) {
      for (int dx = -outer; dx <= outer; ++dx) {
        const int d = std::max(std::abs(dx), std::abs(dy));
        if (d > outer) continue;
        if (d >= inner) put(cx + dx, cy + dy, m.color);
        else if (d >= inner - scale) put(cx + dx, cy + dy, city::MapPixel{0, 0, 0, 255});
      }
    }
  }
  return image;
}

std::string Hex(city::MapPixel p) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p.r, p.g, p.b);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  std::string problem;
  const std::optional<Options> options = ParseArgs(argc, argv, problem);
  if (!options) {
    std::fprintf(stderr, "citymap: %s (citymap --help shows the usage)\n", problem.c_str());
    return 2;
  }
  const Options& o = *options;
  if (o.help) {
    std::printf("%s\n", kUsage);
    return 0;
  }

  // A headless engine only for its log: debug lines are counted, the rest shown.
  int debugLines = 0;
  engine::EngineConfig config;
  config.memory_prefs = true;
  config.virtual_clock = true;
  config.echo_log = false;
  config.log_sink = [&](engine::LogLevel level, const std::string& line) {
    if (level == engine::LogLevel::Info) ++debugLines;
    if (level != engine::LogLevel::Info || o.verbose) std::fprintf(stderr, "[%s] %s\n", engine::to_string(level), line.c_str());
  };
  engine::Engine eng(std::move(config));

  city::CityGrid city;
  ApplySettings(o, city);

  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = city.GenerateGrid();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!ok) {
    std::fprintf(stderr, "citymap: no usable city from seed %d (see the log above)\n", o.seed);
    return 1;
  }

  std::map<int32_t, int> counts;
  for (int32_t code : city._CityGrid) ++counts[code];
  const auto xy = [&](int cell) { return std::to_string(city.CellX(cell)) + ", " + std::to_string(city.CellY(cell)); };

  std::printf("city %d x %d, seed %d", city.cityWidth, city.cityHeight, city.randomSeed);
  if (city.randomSeed != o.seed) std::printf(" (seed %d gave no usable city)", o.seed);
  std::printf("%s\n", o.plain ? ", object defaults" : ", ride scene settings");
  std::printf("generation: %.2f ms (grid passes, one thread)\n", ms);
  std::printf("debug log: %d lines%s\n", debugLines, o.verbose || debugLines == 0 ? "" : " (--verbose shows them)");
  std::printf("\n%-6s %-46s %-8s %s\n", "code", "meaning", "colour", "cells");
  for (const auto& [code, n] : counts) {
    const std::string_view label = city::CellCodeLabel(code);
    std::printf("%-6d %-46.*s %-8s %d\n", code, static_cast<int>(label.size()), label.data(),
                Hex(city::MapColorOf(code, city.cellColors)).c_str(), n);
  }
  const std::vector<Marker> markers = {
      {city.startingSpawnIndex, city::MapPixel{232, 40, 40, 255}, "start"},
      {city.destinationIndex, city::MapPixel{60, 232, 60, 255}, "destination"},
      {city.questIndex, city::MapPixel{255, 96, 208, 255}, "quest"},
  };
  std::printf("\nmajor intersections: %zu\n", city._majorIntersections.size());
  std::printf("parking lots: %zu (story locations: %zu)\n", city.parkingList.size(), city.storySpawnLocations.size());
  for (const Marker& m : markers) {
    std::printf("%-12s cell %d (%s)  ring %s on the map\n", (std::string(m.name) + ":").c_str(), m.cell, xy(m.cell).c_str(),
                Hex(m.color).c_str());
  }
  const city::OutOfTownRoadLines& lines = city.outOfTownLines();
  std::printf("out-of-town roads: columns %d and %d, rows %d and %d\n", lines.xRoadA, lines.xRoadB, lines.yRoadA,
              lines.yRoadB);

  int status = 0;
  if (!o.png.empty()) {
    if (engine::write_png(o.png, RenderMap(city, o.scale, markers))) {
      std::printf("map: %s (%d x %d pixels, north up)\n", o.png.c_str(), city.cityWidth * o.scale,
                  city.cityHeight * o.scale);
    } else {
      std::fprintf(stderr, "citymap: could not write %s\n", o.png.c_str());
      status = 1;
    }
  }
  if (!o.json.empty()) {
    nlohmann::json j;
    j["seed"] = city.randomSeed;
    j["requestedSeed"] = o.seed;
    j["width"] = city.cityWidth;
    j["height"] = city.cityHeight;
    j["generationMs"] = ms;
    nlohmann::json c = nlohmann::json::object();
    for (const auto& [code, n] : counts) c[std::to_string(code)] = n;
    j["cellCounts"] = c;
    j["majorIntersections"] = city._majorIntersections;
    j["parkingList"] = city.parkingList;
    j["startingSpawnIndex"] = city.startingSpawnIndex;
    j["destinationIndex"] = city.destinationIndex;
    j["questIndex"] = city.questIndex;
    j["storySpawnLocations"] = city.storySpawnLocations;
    j["outOfTownRoads"] = {{"xRoadA", lines.xRoadA}, {"xRoadB", lines.xRoadB}, {"yRoadA", lines.yRoadA}, {"yRoadB", lines.yRoadB}};
    j["grid"] = city._CityGrid;  // cell index order: row 0 first
    std::ofstream out(o.json);
    out << j.dump() << "\n";
    if (out) {
      std::printf("json: %s\n", o.json.c_str());
    } else {
      std::fprintf(stderr, "citymap: could not write %s\n", o.json.c_str());
      status = 1;
    }
  }
  return status;
}
