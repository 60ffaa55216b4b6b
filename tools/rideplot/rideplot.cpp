// rideplot: turns a ride trace (the "ride" lines that --trace-ride adds to
// --trace) into a PNG plot.
//
//   rideplot TRACE.jsonl OUT.png
//
// Three panels over time, grey grid lines every 5 s labelled in seconds
// under the bottom panel; each panel has a legend above it (a swatch per
// series, named with its range) and its scales written at its sides:
//   top     momentum (orange, 0..10, left scale) and moveSpeed (blue, 0..15, right)
//   middle  turnValue (green, 0..1, left; centre line 0.5) and pitch (purple, -90..90, right)
//   bottom  front wheel grounded (dark bar), rear wheel grounded (light bar),
//           crashed (red bar), each named at its left
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/image_io.h"
#include "tools/rideplot/plot_font.h"

namespace {

struct Sample {
  double t;
  float momentum, speed, turn, pitch;
  bool front, rear, crashed;
};

constexpr int kW = 1200, kH = 800;

struct Canvas {
  std::vector<uint8_t> px = std::vector<uint8_t>(kW * kH * 4, 255);
  void dot(int x, int y, glm::u8vec3 c) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    uint8_t* p = &px[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }
  void line(float x0, float y0, float x1, float y1, glm::u8vec3 c) {
    const int n = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      const float f = static_cast<float>(i) / n;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * f));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * f));
      dot(x, y, c);
      dot(x, y + 1, c);
    }
  }
  void rect(int x0, int y0, int x1, int y1, glm::u8vec3 c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) dot(x, y, c);
  }
  // `text` with its top left corner at (x, top), in pixels from the bottom.
  void text(std::string_view t, int x, int top, glm::u8vec3 c) {
    rideplot::DrawText(t, x, 0, [&](int px, int row) { dot(px, top - row, c); });
  }
  // A legend entry: a swatch and its name; returns where the next one starts.
  int legend(std::string_view name, int x, int top, glm::u8vec3 c) {
    rect(x, top - rideplot::kGlyphH + 1, x + 14, top + 1, c);
    text(name, x + 20, top, {60, 60, 60});
    return x + 20 + rideplot::TextWidth(name) + 24;
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::printf("usage: rideplot TRACE.jsonl OUT.png  (the ride lines of inkride --trace FILE --trace-ride)\n");
      return 0;
    }
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "rideplot: unknown option '%s' (rideplot --help shows the usage)\n", argv[i]);
      return 2;
    }
  if (argc != 3) {
    std::fprintf(stderr, "rideplot: needs TRACE.jsonl and OUT.png (rideplot --help shows the usage)\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "rideplot: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<Sample> s;
  std::string text;
  while (std::getline(in, text)) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || j.value("event", "") != "ride") continue;
    s.push_back({j.value("time", 0.0), j.value("momentum", 0.0f), j.value("moveSpeed", 0.0f), j.value("turnValue", 0.5f),
                 j.value("pitch", 0.0f), j.value("frontWheelGrounded", false), j.value("rearWheelGrounded", false),
                 j.value("crashed", false)});
  }
  if (s.size() < 2) {
    std::fprintf(stderr, "rideplot: no ride lines in %s (was --trace-ride given?)\n", argv[1]);
    return 1;
  }
  const double t0 = s.front().t, t1 = s.back().t;
  const int left = 70, right = kW - 70;
  auto X = [&](double t) { return static_cast<float>(left + (t - t0) / (t1 - t0) * (right - left)); };
  Canvas c;
  // Panels: [y0, y1) in pixels from the bottom; each legend sits just above its panel.
  const int top0 = 470, top1 = 760, mid0 = 175, mid1 = 425, bot0 = 45, bot1 = 135;
  const glm::u8vec3 grid(225, 225, 225), axis(150, 150, 150), ink(60, 60, 60);
  const glm::u8vec3 orange(240, 140, 20), blue(40, 90, 220), green(40, 170, 60), purple(140, 60, 170);
  const glm::u8vec3 dark(70, 70, 70), light(160, 160, 160), red(220, 40, 40);
  for (double t = std::ceil(t0 / 5) * 5; t <= t1; t += 5) {
    c.line(X(t), top0, X(t), top1, grid);
    c.line(X(t), mid0, X(t), mid1, grid);
    c.line(X(t), bot0, X(t), bot1, grid);
    char label[32];
    std::snprintf(label, sizeof label, "%.0f", t);
    const int x = static_cast<int>(std::lround(X(t)));
    c.line(x, bot0 - 4, x, bot0, axis);
    c.text(label, x - rideplot::TextWidth(label) / 2, bot0 - 8, ink);
  }
  c.text("TIME (S)", (left + right - rideplot::TextWidth("TIME (S)")) / 2, 20, ink);
  for (int y : {top0, mid0, bot0}) c.line(left, y, right, y, axis);
  for (auto [y0, y1] : {std::pair{top0, top1}, std::pair{mid0, mid1}, std::pair{bot0, bot1}}) {
    c.line(left, y0, left, y1, axis);
    c.line(right, y0, right, y1, axis);
  }
  c.line(left, (mid0 + mid1) / 2.0f, right, (mid0 + mid1) / 2.0f, grid);
  // Scales: the series on the left axis, the other on the right.
  auto scale = [&](const char* lo, const char* hi, int y0, int y1, bool at_left, glm::u8vec3 col) {
    const int x_hi = at_left ? left - 6 - rideplot::TextWidth(hi) : right + 6;
    const int x_lo = at_left ? left - 6 - rideplot::TextWidth(lo) : right + 6;
    c.text(hi, x_hi, y1 - 1, col);
    c.text(lo, x_lo, y0 + rideplot::kGlyphH - 1, col);
  };
  scale("0", "10", top0, top1, true, orange);
  scale("0", "15", top0, top1, false, blue);
  scale("0", "1", mid0, mid1, true, green);
  scale("-90", "90", mid0, mid1, false, purple);
  int x = left;
  x = c.legend("MOMENTUM 0-10", x, top1 + 18, orange);
  c.legend("MOVESPEED 0-15", x, top1 + 18, blue);
  x = left;
  x = c.legend("TURNVALUE 0-1", x, mid1 + 18, green);
  c.legend("PITCH -90-90 DEG", x, mid1 + 18, purple);
  x = left;
  x = c.legend("FRONT WHEEL GROUNDED", x, bot1 + 18, dark);
  x = c.legend("REAR WHEEL GROUNDED", x, bot1 + 18, light);
  c.legend("CRASHED", x, bot1 + 18, red);
  for (auto [name, y] : {std::pair{"FRONT", bot0 + 60}, std::pair{"REAR", bot0 + 32}, std::pair{"CRASH", bot0 + 4}})
    c.text(name, left - 6 - rideplot::TextWidth(name), y + 16, ink);
  auto Y = [](float v, float lo, float hi, int y0, int y1) {
    return y0 + (std::clamp(v, lo, hi) - lo) / (hi - lo) * (y1 - y0);
  };
  for (size_t i = 1; i < s.size(); ++i) {
    const float xa = X(s[i - 1].t), xb = X(s[i].t);
    c.line(xa, Y(s[i - 1].momentum, 0, 10, top0, top1), xb, Y(s[i].momentum, 0, 10, top0, top1), orange);
    c.line(xa, Y(s[i - 1].speed, 0, 15, top0, top1), xb, Y(s[i].speed, 0, 15, top0, top1), blue);
    c.line(xa, Y(s[i - 1].turn, 0, 1, mid0, mid1), xb, Y(s[i].turn, 0, 1, mid0, mid1), green);
    c.line(xa, Y(s[i - 1].pitch, -90, 90, mid0, mid1), xb, Y(s[i].pitch, -90, 90, mid0, mid1), purple);
    const int x0 = static_cast<int>(xa), x1 = std::max(x0 + 1, static_cast<int>(xb));
    if (s[i].front) c.rect(x0, bot0 + 60, x1, bot0 + 85, dark);
    if (s[i].rear) c.rect(x0, bot0 + 32, x1, bot0 + 57, light);
    if (s[i].crashed) c.rect(x0, bot0 + 4, x1, bot0 + 29, red);
  }
  if (!engine::write_png(argv[2], kW, kH, c.px)) {
    std::fprintf(stderr, "rideplot: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%zu ride steps, %.2f s to %.2f s -> %s\n", s.size(), t0, t1, argv[2]);
  return 0;
}
