// City generation speed: the grid passes alone, and a whole generation with
// one tile object per occupied cell, at 400 x 200 (the ride's city), 800 x 400
// and 1600 x 800. The counters show the cost per cell, so linear growth reads
// as a flat per_cell column; the complexity fit over the three sizes says the same.
//
// Budgets (median, one core): grid passes 400 x 200 <= 10 ms, whole generation
// <= 50 ms, and 4x the cells <= 4.5x the time.
#include <benchmark/benchmark.h>

#include <memory>

#include "city/grid/city_grid.h"
#include "city/grid/city_maker.h"
#include "city/grid/ride_city_settings.h"
#include "city/tiles/world_tile.h"
#include "engine/engine.h"
#include "bench/quiet_engine.h"

namespace {

void SetCounters(benchmark::State& state, int cells) {
  state.SetComplexityN(cells);
  state.counters["cells"] = cells;
  // Time per cell (shown with its unit, e.g. 80ns).
  state.counters["per_cell"] = benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GridPasses(benchmark::State& state) {
  auto eng = QuietEngine();
  city::CityGrid city;
  city::ApplyRideSceneCitySettings(city);
  city.cityWidth = static_cast<int>(state.range(0));
  city.cityHeight = static_cast<int>(state.range(1));
  for (auto _ : state) {
    city.randomSeed = 12345;
    const bool ok = city.GenerateGrid();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(city._CityGrid.data());
  }
  SetCounters(state, city.cityWidth * city.cityHeight);
}

void BM_WholeGeneration(benchmark::State& state) {
  auto eng = QuietEngine();
  engine::GameObject* root = engine::create_object("City");
  city::CityMaker* maker = root->add_component<city::CityMaker>();
  city::ApplyRideSceneCitySettings(*maker);
  maker->randomSeedOnStart = false;
  maker->cityWidth = static_cast<int>(state.range(0));
  maker->cityHeight = static_cast<int>(state.range(1));
  engine::GameObject* tileTemplate = engine::create_object("Tile");
  tileTemplate->add_component<city::WorldTile>()->_cityMaker = maker;
  tileTemplate->set_active(false);
  maker->cubePrefab = tileTemplate;
  eng->step(0.02f);
  size_t tiles = 0;
  for (auto _ : state) {
    maker->randomSeed = 12345;
    const bool ok = maker->MakeGrid();
    benchmark::DoNotOptimize(ok);
    state.PauseTiming();
    tiles = 0;
    for (const auto& t : maker->spawnedObjects) tiles += t ? 1 : 0;
    // The previous tile container goes at the end of the frame.
    eng->step(0.02f);
    state.ResumeTiming();
  }
  SetCounters(state, maker->cityWidth * maker->cityHeight);
  state.counters["tiles"] = static_cast<double>(tiles);
}

constexpr int kRepetitions = 7;

BENCHMARK(BM_GridPasses)
    ->Args({400, 200})
    ->Args({800, 400})
    ->Args({1600, 800})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_WholeGeneration)
    ->Args({400, 200})
    ->Args({800, 400})
    ->Args({1600, 800})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
