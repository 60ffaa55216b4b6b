// rideplot: turns a ride trace (the "ride" lines that --trace-ride adds to
// --trace) into a PNG plot.
//
//   rideplot TRACE.jsonl OUT.png
//
// Three panels over time, grey grid lines every 5 s:
//   top     momentum (orange, 0..10) and moveSpeed (blue, 0..15)
//   middle  turnValue (green, 0..1, centre line 0.5) and pitch (purple, -90..90)
//   bottom  front wheel grounded (dark bar), rear wheel grounded (light bar),
//           crashed (red bar)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/image_io.h"

namespace {

struct Sample {
  double t;
  float momentum, speed, turn, pitch;
  bool front, rear, crashed;
};

constexpr int kW = 1200, kH = 720;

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
  const int left = 40, right = kW - 20;
  auto X = [&](double t) { return static_cast<float>(left + (t - t0) / (t1 - t0) * (right - left)); };
  Canvas c;
  // Panels: [y0, y1) in pixels from the bottom.
  const int top0 = 400, top1 = 700, mid0 = 130, mid1 = 380, bot0 = 20, bot1 = 110;
  const glm::u8vec3 grid(225, 225, 225), axis(150, 150, 150);
  for (double t = std::ceil(t0 / 5) * 5; t <= t1; t += 5) {
    c.line(X(t), top0, X(t), top1, grid);
    c.line(X(t), mid0, X(t), mid1, grid);
    c.line(X(t), bot0, X(t), bot1, grid);
  }
  for (int y : {top0, mid0, bot0}) c.line(left, y, right, y, axis);
  c.line(left, (mid0 + mid1) / 2.0f, right, (mid0 + mid1) / 2.0f, grid);
  auto Y = [](float v, float lo, float hi, int y0, int y1) {
    return y0 + (std::clamp(v, lo, hi) - lo) / (hi - lo) * (y1 - y0);
  };
  for (size_t i = 1; i < s.size(); ++i) {
    const float xa = X(s[i - 1].t), xb = X(s[i].t);
    c.line(xa, Y(s[i - 1].momentum, 0, 10, top0, top1), xb, Y(s[i].momentum, 0, 10, top0, top1), {240, 140, 20});
    c.line(xa, Y(s[i - 1].speed, 0, 15, top0, top1), xb, Y(s[i].speed, 0, 15, top0, top1), {40, 90, 220});
    c.line(xa, Y(s[i - 1].turn, 0, 1, mid0, mid1), xb, Y(s[i].turn, 0, 1, mid0, mid1), {40, 170, 60});
    c.line(xa, Y(s[i - 1].pitch, -90, 90, mid0, mid1), xb, Y(s[i].pitch, -90, 90, mid0, mid1), {140, 60, 170});
    const int x0 = static_cast<int>(xa), x1 = std::max(x0 + 1, static_cast<int>(xb));
    if (s[i].front) c.rect(x0, bot0 + 60, x1, bot0 + 85, {70, 70, 70});
    if (s[i].rear) c.rect(x0, bot0 + 32, x1, bot0 + 57, {160, 160, 160});
    if (s[i].crashed) c.rect(x0, bot0 + 4, x1, bot0 + 29, {220, 40, 40});
  }
  if (!engine::write_png(argv[2], kW, kH, c.px)) {
    std::fprintf(stderr, "rideplot: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%zu ride steps, %.2f s to %.2f s -> %s\n", s.size(), t0, t1, argv[2]);
  return 0;
}
