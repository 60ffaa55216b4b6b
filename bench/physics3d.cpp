// The 3D world at city size: the static colliders of a default city (about
// 55,000 tiles) and one bike. Creating the colliders, and one fixed step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics3d.h"

namespace {

constexpr int kSide = 235;  // 235 x 235 = 55,225 tiles
constexpr float kTile = 4.0f;

std::unique_ptr<engine::Engine> make_engine() {
  engine::EngineConfig cfg;
  cfg.virtual_clock = true;
  cfg.memory_prefs = true;
  cfg.echo_log = false;
  return std::make_unique<engine::Engine>(std::move(cfg));
}

// Tile objects first (the city builds them anyway), colliders after.
std::vector<engine::GameObject*> tile_objects() {
  std::vector<engine::GameObject*> tiles;
  tiles.reserve(kSide * kSide);
  for (int z = 0; z < kSide; ++z)
    for (int x = 0; x < kSide; ++x) {
      engine::GameObject* g = engine::create_object("tile");
      g->transform().set_position({x * kTile, ((x * 7 + z * 3) % 5 == 0) ? 1.0f : -0.25f, z * kTile});
      tiles.push_back(g);
    }
  return tiles;
}

void add_colliders(const std::vector<engine::GameObject*>& tiles) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    auto* box = tiles[i]->add_component<engine::BoxCollider>();
    // Roads are flat slabs; every fifth tile is a building block.
    box->size = tiles[i]->transform().position().y > 0 ? glm::vec3(kTile, 2, kTile) : glm::vec3(kTile, 0.5f, kTile);
  }
}

void add_bike() {
  engine::GameObject* bike = engine::create_object("bike");
  bike->transform().set_position({kSide * kTile * 0.5f + 2, 1.0f, kSide * kTile * 0.5f});
  auto* rb = bike->add_component<engine::Rigidbody>();
  rb->mass = 1;
  rb->constraints = engine::kFreezeRotationZ;
  bike->add_component<engine::BoxCollider>()->size = {0.2f, 0.6f, 1.4f};
  for (float z : {0.6f, -0.6f}) {
    engine::GameObject* w = engine::create_object("wheel", bike);
    w->transform().set_local_position({0, -0.3f, z});
    w->add_component<engine::SphereCollider>()->radius = 0.3f;
  }
}

void BM_CreateCityColliders(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = make_engine();
    auto tiles = tile_objects();
    state.ResumeTiming();
    const auto a = std::chrono::steady_clock::now();
    add_colliders(tiles);
    const auto b = std::chrono::steady_clock::now();
    eng->physics3d().sync();
    const auto c = std::chrono::steady_clock::now();
    state.counters["add_ms"] = std::chrono::duration<double, std::milli>(b - a).count();
    state.counters["sync_ms"] = std::chrono::duration<double, std::milli>(c - b).count();
    benchmark::DoNotOptimize(eng->physics3d().static_count());
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreateCityColliders)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StepCityWithBike(benchmark::State& state) {
  auto eng = make_engine();
  add_colliders(tile_objects());
  add_bike();
  eng->physics3d().step(0.02f);
  for (auto _ : state) {
    eng->physics3d().step(0.02f);
    eng->physics3d().dispatch_callbacks();
  }
}
BENCHMARK(BM_StepCityWithBike)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
