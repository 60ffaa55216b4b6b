/*
 * Turns the argument list into an Options value in one left-to-right pass, so a later value
 * replaces an earlier one for the same field, while settings pile up in order. Options that take a
 * value pull it from the next argument, and numbers go through one strict parser. The first bad
 * argument ends the pass, and the partly filled Options is dropped.
 */
#include "game/options.h"

#include <charconv>
#include <cstring>

namespace game {

// Accepts only a string that is a number from end to end: 12 passes, while 12x, an empty string, a
// leading plus or space, and a value beyond int64_t all fail.
static bool parse_int(const std::string& s, int64_t& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

std::string usage() {
  return "usage: inkride [--headless] [--fast] [--frames N] [--data-dir DIR] [--seed N] [--window WxH]\n"
         "               [--screenshot FILE] [--demo] [--replay FILE] [--record FILE] [--trace FILE]\n"
         "               [--trace-ride] [--scene NAME] [--prototype] [--ride] [--set key=value]...\n";
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      // Stepping i here makes the loop skip the value, which is taken as it stands even when it
      // starts with a dash.
      out = argv[++i];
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
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // 0 is refused because it is the default that stands for no frame limit.
      if (!parse_int(v, o.frames) || o.frames < 1) {
        error = "--frames takes a whole number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      int64_t s = 0;
      if (!parse_int(v, s)) {
        error = "--seed takes a whole number, not '" + v + "'";
        return std::nullopt;
      }
      // A negative seed wraps modulo 2^64, so -1 becomes the largest uint64_t.
      o.seed = static_cast<uint64_t>(s);
      o.seed_given = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.data_dir = v;
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      int64_t w = 0, h = 0;
      // The text splits at the first x, so 800x600 gives 800 and 600, and 800x600x2 fails on
      // 600x2. The range test also keeps the casts to int below lossless.
      if (x == std::string::npos || !parse_int(v.substr(0, x), w) || !parse_int(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "--window takes WxH (64..8192 each), not '" + v + "'";
        return std::nullopt;
      }
      o.window_width = static_cast<int>(w);
      o.window_height = static_cast<int>(h);
      o.window_given = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replay)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(o.trace)) return std::nullopt;
    } else if (a == "--trace-ride") {
      o.trace_ride = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--prototype") {
      o.prototype = true;
    } else if (a == "--ride") {
      o.scene = "Ride";  // the city ride; --seed fixes its city
    } else if (a == "--set") {
      if (!value(v)) return std::nullopt;
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--set takes key=value, not '" + v + "'";
        return std::nullopt;
      }
      // Splits at the first equals sign: a=b=c stores key a with value b=c, and a= stores an empty
      // value.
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
