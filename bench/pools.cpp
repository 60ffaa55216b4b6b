// What a pool's despawn and spawn cost: a car-like clone (body, four
// colliders, renderer, LOD group) switched off and on, and an idle frame of
// the puzzle's level screen and of the ride's street. Allocations are counted
// through the replaced global operator new below.
//
// Budgets: a cycle <= 5 us and 0 allocations; an idle frame 0 allocations
// after warm-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "bench/quiet_engine.h"
#include "city/grid/city_maker.h"
#include "engine/core/engine.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render3d/render3d.h"
#include "game/ride_scene.h"
#include "game/scenes.h"
#include "puzzle/level_flow/game_play_manager.h"

static size_t g_allocs = 0;
// The replaced pair hands memory to and from malloc on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::shared_ptr<engine::Mesh> BoxMesh() {
  auto m = std::make_shared<engine::Mesh>();
  m->positions = {{-1, 0, -2}, {1, 0, -2}, {1, 1, 2}, {-1, 1, 2}};
  m->normals.assign(4, glm::vec3(0, 1, 0));
  m->indices = {0, 1, 2, 0, 2, 3};
  m->mark_changed();
  return m;
}

// The car: a body with its shell and three boxes below it (four colliders),
// a renderer in a LOD group.
engine::GameObject* MakeCar() {
  engine::GameObject* car = engine::create_object("Car");
  auto* body = car->add_component<engine::Rigidbody>();
  body->mass = 1200.0f;
  car->add_component<engine::BoxCollider>()->size = {1.8f, 1.2f, 4.2f};
  const glm::vec3 parts[3] = {{0, 1.0f, -0.2f}, {0, 0.3f, 1.9f}, {0, 0.3f, -1.9f}};
  for (const glm::vec3& at : parts) {
    engine::GameObject* p = engine::create_object("Part", car);
    p->transform().set_local_position(at);
    p->add_component<engine::BoxCollider>()->size = {1.6f, 0.5f, 0.6f};
  }
  car->add_component<engine::MeshFilter>()->shared_mesh = BoxMesh();
  auto* r = car->add_component<engine::MeshRenderer>();
  r->set_material(std::make_shared<engine::Material>(std::string(engine::kShaderLit)));
  car->add_component<engine::LODGroup>()->set_lod(0.02f, 0.0f, r);
  return car;
}

void BM_PoolCycle(benchmark::State& state) {
  auto eng = QuietEngine();
  engine::GameObject* ground = engine::create_object("Ground");
  ground->add_component<engine::BoxCollider>()->size = {200, 1, 200};
  ground->transform().set_position({0, -0.5f, 0});
  engine::GameObject* source = MakeCar();
  source->set_active(false);
  engine::GameObject* car = engine::instantiate(*source, glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0));
  car->set_active(true);
  auto* body = car->get_component<engine::Rigidbody>();
  eng->step(1.0f / 50.0f);
  eng->step(1.0f / 50.0f);
  // Warm-up cycles so the world's own tables have their room.
  for (int i = 0; i < 4; ++i) {
    car->set_active(false);
    car->set_active(true);
    eng->physics3d().sync();
  }
  const size_t before = g_allocs;
  size_t cycles = 0;
  for (auto _ : state) {
    car->set_active(false);
    car->set_active(true);
    eng->physics3d().sync();
    ++cycles;
  }
  const size_t allocs = g_allocs - before;
  // The body is back in the world: a step moves it.
  body->set_velocity({3, 0, 0});
  const float x0 = car->transform().position().x;
  eng->step(1.0f / 50.0f);
  if (!(car->transform().position().x > x0)) state.SkipWithError("the car no longer moves after the cycles");
  state.counters["allocs_per_cycle"] = static_cast<double>(allocs) / static_cast<double>(cycles);
}
BENCHMARK(BM_PoolCycle)->Unit(benchmark::kMicrosecond);

std::unique_ptr<engine::Engine> PuzzleEngine(const std::filesystem::path& dir) {
  engine::EngineConfig cfg;
  cfg.data_dir = dir;
  cfg.virtual_clock = true;
  cfg.memory_prefs = true;
  cfg.echo_log = false;
  return std::make_unique<engine::Engine>(std::move(cfg));
}

void BM_IdleFrame(benchmark::State& state, bool ride) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "inkride_bench_pools";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    auto eng = PuzzleEngine(dir);
    eng->input().set_screen_size(540, 960);
    if (ride) {
      game::RideSceneOptions o;
      o.dayTime = 0.25f;
      o.cityWidth = 120;
      o.cityHeight = 60;
      game::RideSceneParts parts = game::BuildRide(o);
      parts.city->randomSeedOnStart = false;
      eng->step(1.0f / 60.0f);
      parts.city->randomSeed = 24680;
      parts.city->MakeGrid();
    } else {
      game::register_scenes(*eng);
      eng->scenes().load_scene_now(game::first_scene());
      for (int i = 0; i < 600 && !engine::find_object_of_type<puzzle::GamePlayManager>(); ++i) eng->step(1.0f / 60.0f);
      if (!engine::find_object_of_type<puzzle::GamePlayManager>()) {
        state.SkipWithError("the level screen never came up");
        return;
      }
    }
    for (int i = 0; i < 300; ++i) eng->step(1.0f / 60.0f);  // warm-up: animations settle, tables grow
    const size_t before = g_allocs;
    size_t frames = 0;
    for (auto _ : state) {
      eng->step(1.0f / 60.0f);
      ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocs - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(eng->objects().object_count());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_IdleFrame, Puzzle, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrame, Ride, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
