// The 3D world at city size. The ride's city: about 55,700 tiles of 20 m,
// each a MeshCollider on one of 60 shared meshes, quarter-turned, under one
// container; joining the world at the first sync, one fixed step with a bike
// riding on it, and the teardown when the city goes. The older box city
// (55,225 boxes of 4 m): creating the colliders, and one fixed step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics3d.h"
#include "bench/quiet_engine.h"

namespace {

constexpr int kSide = 235;  // 235 x 235 = 55,225 tiles
constexpr float kTile = 4.0f;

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

void add_bike(glm::vec3 at) {
  engine::GameObject* bike = engine::create_object("bike");
  bike->transform().set_position(at);
  auto* rb = bike->add_component<engine::Rigidbody>();
  rb->mass = 1;
  rb->constraints = engine::kFreezeRotationZ;
  rb->set_velocity({0, 0, 8});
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
    auto eng = QuietEngine();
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
  auto eng = QuietEngine();
  add_colliders(tile_objects());
  add_bike({kSide * kTile * 0.5f + 2, 1.0f, kSide * kTile * 0.5f});
  eng->physics3d().step(0.02f);
  for (auto _ : state) {
    eng->physics3d().step(0.02f);
    eng->physics3d().dispatch_callbacks();
  }
}
BENCHMARK(BM_StepCityWithBike)->Unit(benchmark::kMicrosecond);

// ---- the ride's city: shared tile meshes ----

constexpr int kMeshSide = 236;  // 236 x 236 = 55,696 tiles
constexpr float kCell = 20.0f;
constexpr int kMeshes = 60;

// A street slab over the whole cell, and on most pieces a block of its own
// size and height: a few dozen triangles, like the art's low-poly pieces.
std::vector<std::shared_ptr<const engine::CollisionMesh>> tile_meshes() {
  std::vector<std::shared_ptr<const engine::CollisionMesh>> out;
  for (int i = 0; i < kMeshes; ++i) {
    auto m = std::make_shared<engine::CollisionMesh>();
    auto box = [&](glm::vec3 lo, glm::vec3 hi) {
      const auto base = static_cast<uint32_t>(m->vertices.size());
      for (int k = 0; k < 8; ++k)
        m->vertices.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
      const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                     {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
      for (auto& f : faces)
        for (uint32_t v : f) m->indices.push_back(base + v);
    };
    const float h = kCell / 2;
    box({-h, -0.5f, -h}, {h, 0.0f, h});
    if (i % 6 != 0) {
      const float s = 3.0f + static_cast<float>(i % 5);
      box({-h + s, 0.0f, -h + s}, {h - s, 4.0f + 3.0f * static_cast<float>(i % 7), h - s * 0.5f});
    }
    out.push_back(std::move(m));
  }
  return out;
}

engine::GameObject* mesh_city(const std::vector<std::shared_ptr<const engine::CollisionMesh>>& meshes) {
  engine::GameObject* city = engine::create_object("city");
  engine::GameObject* cells = engine::create_object("_World Cells", city);
  for (int z = 0; z < kMeshSide; ++z)
    for (int x = 0; x < kMeshSide; ++x) {
      engine::GameObject* g = engine::create_object("tile", cells);
      g->transform().set_local_position({x * kCell, 0, z * kCell});
      g->transform().set_local_euler_angles({0, 90.0f * static_cast<float>((x * 3 + z) % 4), 0});
      g->add_component<engine::MeshCollider>()->mesh = meshes[(x * 7 + z * 13) % kMeshes];
    }
  return city;
}

// The first sync after the city is made, and the teardown of every tile and
// the world with it.
void BM_CityTilesJoinAndLeave(benchmark::State& state) {
  const auto meshes = tile_meshes();
  double join = 0, leave = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = QuietEngine();
    mesh_city(meshes);
    state.ResumeTiming();
    const auto a = std::chrono::steady_clock::now();
    eng->physics3d().sync();
    const auto b = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(eng->physics3d().static_count());
    eng.reset();
    const auto c = std::chrono::steady_clock::now();
    join = std::chrono::duration<double, std::milli>(b - a).count();
    leave = std::chrono::duration<double, std::milli>(c - b).count();
  }
  state.counters["sync_ms"] = join;
  state.counters["teardown_ms"] = leave;
}
BENCHMARK(BM_CityTilesJoinAndLeave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StepMeshCityWithBike(benchmark::State& state) {
  const auto meshes = tile_meshes();
  auto eng = QuietEngine();
  mesh_city(meshes);
  // On the street slab near the middle, riding along z.
  add_bike({kMeshSide * kCell * 0.5f + kCell * 0.5f - 1, 0.65f, kMeshSide * kCell * 0.5f});
  eng->physics3d().step(0.02f);
  for (auto _ : state) {
    eng->physics3d().step(0.02f);
    eng->physics3d().dispatch_callbacks();
  }
}
BENCHMARK(BM_StepMeshCityWithBike)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
