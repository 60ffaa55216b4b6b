// The 3D world at city size. The ride's city: about 55,700 tiles of 20 m,
// each a MeshCollider on one of 60 shared meshes, quarter-turned, under one
// container; joining the world at the first sync, one fixed step with the
// ride's bike pedalling down a street, and the teardown when the city goes.
// The older box city (55,225 boxes of 4 m): creating the colliders, and one
// fixed step with the bike pedalling down one of its streets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/physics3d.h"
#include "bench/quiet_engine.h"
#include "ride/bike/bike_builder.h"
#include "ride/rider/player_controller.h"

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
      // Every eighth row a street; elsewhere every fifth tile a block.
      const bool block = z % 8 != 0 && (x * 7 + z * 3) % 5 == 0;
      g->transform().set_position({x * kTile, block ? 1.0f : -0.25f, z * kTile});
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

// The ride's bike on a street running along +x from `from` to `to`: it
// pedals at full momentum, and when it reaches the street's end it starts
// again at the near end.
class StreetRide {
 public:
  StreetRide(engine::Engine& eng, glm::vec3 from, float to) : eng_(eng), from_(from), to_(to) {
    bike_ = ride::BuildRideBike(from);
    bike_->transform().set_euler_angles({0, 90, 0});
    eng_.step_frames(25, 0.02f);  // settle on the wheels
    bike_->momentum = 10;
    eng_.input().feed_key("up", true);
    last_ = bike_->transform().position().x;
  }
  // One frame of one fixed step.
  void step() {
    eng_.step(0.02f);
    const float x = bike_->transform().position().x;
    travelled_ += x - last_;
    last_ = x;
    if (x > to_) {
      bike_->transform().set_position(from_);
      last_ = from_.x;
    }
  }
  // Fails the benchmark unless the bike kept moving down the street.
  void check(benchmark::State& state, int64_t steps) const {
    const double per_step = steps > 0 ? travelled_ / static_cast<double>(steps) : 0;
    state.counters["m_per_step"] = per_step;
    if (per_step < 0.1 || bike_->ragdollMode) state.SkipWithError("the bike did not ride down the street");
  }

 private:
  engine::Engine& eng_;
  glm::vec3 from_;
  float to_;
  ride::PlayerController* bike_ = nullptr;
  double travelled_ = 0;
  float last_ = 0;
};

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
  // Down the street of row 112, most of the city's width.
  StreetRide ride(*eng, {kTile * 10, 0.05f, kTile * 112}, kTile * (kSide - 10));
  int64_t steps = 0;
  for (auto _ : state) {
    ride.step();
    ++steps;
  }
  ride.check(state, steps);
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
      // Every fourth row a street of the flat piece (mesh 0).
      g->add_component<engine::MeshCollider>()->mesh = meshes[z % 4 == 0 ? 0 : (x * 7 + z * 13) % kMeshes];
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
  // Down the street of row 116, most of the city's width.
  StreetRide ride(*eng, {kCell * 10, 0.05f, kCell * 116}, kCell * (kMeshSide - 10));
  int64_t steps = 0;
  for (auto _ : state) {
    ride.step();
    ++steps;
  }
  ride.check(state, steps);
}
BENCHMARK(BM_StepMeshCityWithBike)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
