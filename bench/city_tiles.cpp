// The ride city's tile objects, made and unmade: a generation of the ride's
// scene with its tile art (meshes, renderers, colliders, LOD groups; batching
// off, so no batches are in the figure), the grid passes of the same seed
// alone (after_grid_ms = generation - grid passes: the tiles, the map and the
// light overlay), the end-of-frame destruction of the tile container, and the
// engine's shutdown with a whole city standing. 400 x 200 (the ride's city)
// and 800 x 400: the per-tile columns stay flat when the costs grow linearly.
//
// Goal: the tile objects of 400 x 200 <= ~50 ms, and the teardowns linear and
// well under the time it took to make them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "city/grid/city_maker.h"
#include "city/tiles/tile_meshes.h"
#include "city/tiles/world_tile.h"
#include "engine/engine.h"
#include "game/ride_scene.h"
#include "bench/quiet_engine.h"

namespace {

constexpr int kSeed = 24680;

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CityTiles(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  double generation = 0, grid = 0, destroy = 0, shutdown = 0;
  size_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = QuietEngine();
    city::TileMeshTable::Shared(city::DefaultModelDir());
    game::RideSceneOptions o;
    o.dayTime = 0.25f;
    o.cityWidth = w;
    o.cityHeight = h;
    game::RideSceneParts parts = game::BuildRide(o);
    city::CityMaker& city = *parts.city;
    city.randomSeedOnStart = false;
    city.staticBatchMeshes = false;
    eng->run_frame();
    city.randomSeed = kSeed;
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    city.MakeGrid();
    generation = MsSince(t0);

    state.PauseTiming();
    tiles = 0;
    for (const auto& t : city.spawnedObjects) tiles += t ? 1 : 0;
    // The same passes again on the finished city: the grid's share of the generation.
    city.randomSeed = kSeed;
    t0 = std::chrono::steady_clock::now();
    city.GenerateGrid();
    grid = MsSince(t0);
    state.ResumeTiming();

    // A regeneration drops the container; its tiles go at the end of the frame.
    t0 = std::chrono::steady_clock::now();
    engine::destroy(city._worldCells.get());
    eng->objects().process_pending_destroy();
    destroy = MsSince(t0);

    state.PauseTiming();
    city.randomSeed = kSeed;
    city.MakeGrid();
    state.ResumeTiming();
    t0 = std::chrono::steady_clock::now();
    eng.reset();
    shutdown = MsSince(t0);
  }
  const double n = static_cast<double>(tiles);
  state.counters["tiles"] = n;
  state.counters["generation_ms"] = generation;
  state.counters["after_grid_ms"] = generation - grid;
  state.counters["destroy_ms"] = destroy;
  state.counters["shutdown_ms"] = shutdown;
  state.counters["after_grid_ns_per_tile"] = (generation - grid) * 1e6 / n;
  state.counters["destroy_ns_per_tile"] = destroy * 1e6 / n;
}
BENCHMARK(BM_CityTiles)->Args({400, 200})->Args({800, 400})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
