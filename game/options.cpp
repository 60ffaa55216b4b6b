/*
 * Turns the argument vector into one filled Options value and builds the help text. The parser
 * walks argv from left to right; a small closure takes the value after an option and moves the
 * shared index past it. Numbers go through two strict helpers that accept a text only when the
 * whole of it is a number. The first bad argument ends the parse with a message for the caller, so
 * a partly filled Options is not handed out.
 */
#include "game/options.h"

#include <charconv>
#include <cstring>

#include "game/scenes.h"

namespace game {

// from_chars stops at the first character it cannot use and still reports success, so the end
// pointer is compared too: "12x" stops at the x and is refused. Empty text and values outside
// int64_t come back as an error code. A leading minus is accepted, so callers check their own
// range.
static bool parse_int(const std::string& s, int64_t& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// Digits only: from_chars on an unsigned type would take no sign, but say so
// plainly rather than let "-1" wrap round to the largest seed.
static bool parse_u64(const std::string& s, uint64_t& out) {
  // The empty test has to come first, since front() on an empty string is undefined.
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

std::string usage() {
  std::string scenes;
  for (const std::string& s : scene_names()) scenes += (scenes.empty() ? "" : ", ") + s;
  return "usage: inkride [option]...\n"
         "  --headless          no window and no sound device\n"
         "  --fast              with no window: frames run unpaced, game time follows the frames\n"
         "  --frames N          quit through the normal quit path after N frames\n"
         "  --data-dir DIR      keep every per-user file (preferences, save, settings) in DIR\n"
         "  --seed N            seed of the random source, 0 to 18446744073709551615 (fixes the ride's city)\n"
         "  --window WxH        window size in pixels, 64 to 8192 each (540x960 unless given)\n"
         "  --screenshot FILE   write the last frame drawn as a PNG when the program ends\n"
         "  --demo              play the first seven levels and visit the shops by itself, then quit\n"
         "  --replay FILE       play back a recorded session of timed input, then quit\n"
         "  --record FILE       record this session's presses, moves and releases to FILE as it goes\n"
         "  --trace FILE        write one JSON line per game event to FILE\n"
         "  --trace-ride        with --trace: also one line per ride step\n"
         "  --scene NAME        open this scene first instead of the loading scene\n"
         "  --prototype         open the scene-per-level prototype (five level scenes)\n"
         "  --ride              open the city ride (the same as --scene Ride)\n"
         "  --set KEY=VALUE     override one setting of assets/config/settings.json for this run\n"
         "  --help, -h          print this and exit\n"
         "scenes: " + scenes + "\n" +
         "data folder: $XDG_DATA_HOME/inkride, else ~/.local/share/inkride, unless --data-dir is given;\n"
         "  --demo and --replay without --data-dir use a throwaway folder, with it they continue its progress\n";
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument whatever it looks like: "--data-dir --demo" makes "--demo" the
    // folder name. Advancing the captured index keeps the loop from reading the value again as an
    // option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // A file the program writes: an empty name is no name.
    auto file_value = [&](std::string& out) {
      if (!value(out)) return false;
      if (out.empty()) {
        error = a + " needs a file name, not an empty text";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad option still fails the whole parse.
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Zero is refused because a frames value of 0 in Options means no limit.
      if (!parse_int(v, o.frames) || o.frames < 1) {
        error = "--frames takes a whole number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parse_u64(v, o.seed)) {
        error = "--seed takes a whole number from 0 to 18446744073709551615, not '" + v + "'";
        return std::nullopt;
      }
      // 0 is a valid seed, so a flag is needed to tell "--seed 0" from no seed.
      o.seed_given = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--data-dir needs a folder, not an empty text";
        return std::nullopt;
      }
      o.data_dir = v;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      int64_t w = 0, h = 0;
      // Split at the first x: "540x960" gives 540 and 960, while "540x" leaves an empty height and
      // "1x2x3" leaves "2x3", both refused by parse_int. The range is checked on the 64-bit
      // values, before the casts to int.
      if (x == std::string::npos || !parse_int(v.substr(0, x), w) || !parse_int(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "--window takes WxH (64..8192 each), not '" + v + "'";
        return std::nullopt;
      }
      o.window_width = static_cast<int>(w);
      o.window_height = static_cast<int>(h);
      o.window_given = true;
    } else if (a == "--screenshot") {
      if (!file_value(o.screenshot)) return std::nullopt;
    } else if (a == "--replay") {
      if (!file_value(o.replay)) return std::nullopt;
    } else if (a == "--record") {
      if (!file_value(o.record)) return std::nullopt;
    } else if (a == "--trace") {
      if (!file_value(o.trace)) return std::nullopt;
    } else if (a == "--trace-ride") {
      o.trace_ride = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--prototype") {
      // Just the flag: the scene is chosen after the loop, so --scene or --ride wins over
      // --prototype whichever comes first.
      o.prototype = true;
    } else if (a == "--ride") {
      o.scene = "Ride";  // the city ride; --seed fixes its city
    } else if (a == "--set") {
      if (!value(v)) return std::nullopt;
      const size_t eq = v.find('=');
      // An empty key is refused, an empty value is not. The split is at the first equals sign, so
      // "a=b=c" gives key "a" and value "b=c". Repeated --set options are kept in command-line
      // order.
      if (eq == std::string::npos || eq == 0) {
        error = "--set takes key=value, not '" + v + "'";
        return std::nullopt;
      }
      o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // The prototype opens its loader scene, unless a scene was named.
  if (o.prototype && o.scene.empty()) o.scene = "PrototypeLoader";
  return o;
}

}  // namespace game
