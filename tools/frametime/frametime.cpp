// frametime: the Ride scene's street frame in a real window, its main-thread
// time split into engine work (the frame's logic and building the draw
// lists) and GL submission (drawing the lists up to the swap), as medians of
// a run of frames. Needs a display (under Xvfb for a software GL figure).
//
//   frametime [FRAMES] [CITY_WIDTH CITY_HEIGHT]     (300, 400 200)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "city/grid/city_maker.h"
#include "engine/backend/desktop_backend.h"
#include "engine/core/engine.h"
#include "game/free_camera.h"
#include "game/ride_scene.h"

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

constexpr const char* kUsage = "usage: frametime [FRAMES [CITY_WIDTH CITY_HEIGHT]]   (300, 400 200)";

// A whole number from lo to hi, or -1.
int whole(const char* s, int lo, int hi) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < lo || v > hi) return -1;
  return static_cast<int>(v);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("%s\n", kUsage);
    return 0;
  }
  if (argc != 1 && argc != 2 && argc != 4) {
    std::fprintf(stderr, "frametime: takes a frame count and optionally a city size (frametime --help shows the usage)\n");
    return 2;
  }
  const int frames = argc > 1 ? whole(argv[1], 1, 100000) : 300;
  const int width = argc > 3 ? whole(argv[2], 8, 4000) : 400;
  const int height = argc > 3 ? whole(argv[3], 8, 4000) : 200;
  if (frames < 0 || width < 0 || height < 0) {
    std::fprintf(stderr, "frametime: frames are 1 to 100000 and city sides 8 to 4000 (frametime --help shows the usage)\n");
    return 2;
  }
  engine::BackendOptions o;
  o.window_width = 540;
  o.window_height = 960;
  std::string why;
  auto window = engine::DesktopBackend::create(o, engine::DesktopBackend::Mode::Window, why);
  if (!window) {
    std::fprintf(stderr, "frametime: no window (%s); nothing measured\n", why.c_str());
    return 1;
  }
  engine::DesktopBackend* backend = window.get();
  engine::EngineConfig cfg;
  cfg.virtual_clock = true;
  cfg.memory_prefs = true;
  cfg.echo_log = false;
  cfg.backend = std::move(window);
  engine::Engine eng(std::move(cfg));

  game::RideSceneOptions ride;
  ride.dayTime = 0.25f;
  ride.cityWidth = width;
  ride.cityHeight = height;
  game::RideSceneParts parts = game::BuildRide(ride);
  parts.city->randomSeedOnStart = false;
  eng.step(1.0f / 60.0f);
  parts.city->randomSeed = 24680;
  parts.city->MakeGrid();
  for (int i = 0; i < 30; ++i) eng.step(1.0f / 60.0f);  // the camera at the start, textures uploaded
  if (!parts.city->mapReady) {
    std::fprintf(stderr, "frametime: the city was not made; nothing measured\n");
    return 1;
  }

  std::vector<double> total, engine_work, submit, collect;
  for (int i = 0; i < frames; ++i) {
    const auto a = std::chrono::steady_clock::now();
    eng.step(1.0f / 60.0f);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
    const engine::DesktopBackend::RenderTimes t = backend->last_render_times();
    total.push_back(ms);
    submit.push_back(t.submit_ms);
    collect.push_back(t.collect_ms);
    engine_work.push_back(ms - t.submit_ms);
  }
  std::printf("Ride street frame, %d x %d city, 540 x 960 window, median of %d frames:\n", width, height, frames);
  std::printf("  main thread   %8.3f ms\n", median(total));
  std::printf("  engine work   %8.3f ms  (of which building the draw lists %.3f ms)\n", median(engine_work),
              median(collect));
  std::printf("  GL submission %8.3f ms\n", median(submit));
  return 0;
}
