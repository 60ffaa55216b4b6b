// The ride's city on screen: building the scene (city, tiles with meshes,
// colliders and LOD groups, batches) at 400 x 200 and 800 x 400, and the CPU
// cost of one frame from the rider's start at street level, with batching,
// culling and LOD on and tile by tile with batching and LOD off, in the same
// run. The frame benchmarks print their draw calls and triangles; the last
// line prints both ratios.
//
// Budgets: scene ready at 400 x 200 <= 150 ms (growth printed at 800 x 400);
// street frame <= 300 draw calls and <= 1 M triangles; batched frame
// <= 0.1 x the CPU time of the tile-by-tile one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "city/grid/city_maker.h"
#include "city/tiles/tile_meshes.h"
#include "engine/engine.h"
#include "engine/physics3d.h"
#include "engine/render3d.h"
#include "engine/render3d_frame.h"
#include "game/free_camera.h"
#include "game/ride_scene.h"
#include "bench/quiet_engine.h"

namespace {

constexpr int kSeed = 24680;
const glm::ivec2 kScreen{540, 960};

struct Ride {
  std::unique_ptr<engine::Engine> eng;
  game::RideSceneParts parts;
};

// The scene with a fixed seed, built and generated; `fast` keeps batching and LOD on.
Ride MakeRide(int width, int height, bool fast) {
  Ride r;
  r.eng = QuietEngine();
  r.eng->input().set_screen_size(kScreen.x, kScreen.y);
  game::RideSceneOptions o;
  o.dayTime = 0.25f;
  o.cityWidth = width;
  o.cityHeight = height;
  r.parts = game::BuildRide(o);
  r.parts.city->randomSeedOnStart = false;
  r.parts.city->staticBatchMeshes = fast;
  r.parts.city->useLodCulling = fast;
  r.eng->run_frame();  // the scene's objects start
  r.parts.city->randomSeed = kSeed;
  r.parts.city->MakeGrid();
  r.eng->run_frame();  // the camera goes to the start
  return r;
}

void BM_RideSceneReady(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  double colliders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = QuietEngine();
    // The tile art is read once per process in the game; keep it out of the city's time.
    city::TileMeshTable::Shared(city::DefaultModelDir());
    state.ResumeTiming();
    game::RideSceneOptions o;
    o.dayTime = 0.25f;
    o.cityWidth = w;
    o.cityHeight = h;
    game::RideSceneParts parts = game::BuildRide(o);
    parts.city->randomSeedOnStart = false;
    parts.city->randomSeed = kSeed;
    parts.city->MakeGrid();
    const auto a = std::chrono::steady_clock::now();
    eng->physics3d().sync();  // the tiles' colliders join the world
    colliders = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = w * h;
  state.counters["collider_sync_ms"] = colliders;
}
BENCHMARK(BM_RideSceneReady)->Args({400, 200})->Args({800, 400})->Unit(benchmark::kMillisecond)->Iterations(3);

double g_frameNs[2] = {0, 0};
int g_drawCalls[2] = {0, 0};

// The camera's pass (culling, LOD, batching: the work of drawing the view);
// the whole collect also looks for the scene's cameras, printed apart.
void StreetFrame(benchmark::State& state, bool fast) {
  Ride r = MakeRide(400, 200, fast);
  engine::FrameCollector3D collector;
  engine::Frame3D frame;
  collector.collect(*r.eng, kScreen, frame);  // the sun and settings of the frame
  const engine::Camera* cam = r.parts.camera->get_component<engine::Camera>();
  engine::CameraPass3D pass;
  for (auto _ : state) {
    frame.stats = {};
    pass = engine::CameraPass3D{};
    collector.collect_camera(*cam, kScreen, frame, pass);
    benchmark::DoNotOptimize(pass.opaque.data());
  }
  state.counters["draw_calls"] = frame.stats.draw_calls;
  state.counters["triangles"] = static_cast<double>(frame.stats.triangles);
  state.counters["lod_hidden"] = frame.stats.culled_by_lod;
  const int n = 10;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    frame.stats = {};
    pass = engine::CameraPass3D{};
    collector.collect_camera(*cam, kScreen, frame, pass);
  }
  g_frameNs[fast ? 0 : 1] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
  g_drawCalls[fast ? 0 : 1] = frame.stats.draw_calls;
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) collector.collect(*r.eng, kScreen, frame);
  state.counters["whole_collect_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
}

void BM_StreetFrameBatched(benchmark::State& state) { StreetFrame(state, true); }
void BM_StreetFrameTileByTile(benchmark::State& state) { StreetFrame(state, false); }
BENCHMARK(BM_StreetFrameBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreetFrameTileByTile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_frameNs[0] > 0 && g_frameNs[1] > 0) {
    std::printf(
        "street frame, batched / tile by tile: CPU time %.3f / %.3f ms = %.3f (goal <= 0.1), draw calls %d / %d = "
        "%.3f\n",
        g_frameNs[0] * 1e-6, g_frameNs[1] * 1e-6, g_frameNs[0] / g_frameNs[1], g_drawCalls[0], g_drawCalls[1],
        static_cast<double>(g_drawCalls[0]) / static_cast<double>(g_drawCalls[1]));
  }
  return 0;
}
