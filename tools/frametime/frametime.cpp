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

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const int width = argc > 3 ? std::atoi(argv[2]) : 400;
  const int height = argc > 3 ? std::atoi(argv[3]) : 200;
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
