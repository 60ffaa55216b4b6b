// The city traffic's physics step: the ride's default city with the free
// ride's largest traffic (45 cars, 25 bicycles, 15 pedestrians asked for)
// round the stand-in rider, one fixed step of 0.02 s (the agents' steps,
// their rays, the waypoint triggers, Bullet, the populator's culling and the
// frame around it) per iteration. The stand-in drives through the streets
// first so the window fills to the caps, then parks.
//
// Goal: <= 2 ms a step; allocs_per_step 0 once warmed up; the traffic moves
// while timed (checked: the benchmark fails when the agents stand still).
#include <benchmark/benchmark.h>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "bench/quiet_engine.h"
#include "city/grid/city_maker.h"
#include "city/traffic/auto_vehicle.h"
#include "city/traffic/road_populator.h"
#include "engine/core/engine.h"
#include "game/free_camera.h"
#include "game/ride_scene.h"

namespace {
std::atomic<long long> g_allocs{0};
}

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kSeed = 24680;

int Agents(const city::RoadPopulator& r) { return r.LiveAgents(); }

void BM_TrafficStep(benchmark::State& state) {
  auto eng = QuietEngine();
  eng->settings().set("ride.day_time", 0.5);
  game::RideSceneOptions o;
  o.dayTime = 0.5f;
  o.riderParked = false;
  // Arg 0: the same street and frame with no traffic, the floor under the figure.
  if (state.range(0) == 0) o.maxCars = o.maxBicycles = o.maxPedestrians = 0;
  game::RideSceneParts parts = game::BuildRide(o);
  parts.city->randomSeedOnStart = false;
  eng->run_frame();
  parts.city->randomSeed = kSeed;
  parts.city->MakeGrid();
  city::RoadPopulator& roads = *parts.traffic;
  eng->step_frames(10, 0.02f);
  // Drive the stand-in down the streets (one cell every few steps) so new
  // pieces keep bringing agents until the caps are met, then stop.
  const glm::vec3 start = parts.camera->transform().position();
  const float yaw = glm::radians(parts.camera->yaw);
  const glm::vec3 ahead(std::sin(yaw), 0, std::cos(yaw));
  for (int i = 0; i < 1500 && Agents(roads) < 85; ++i) {
    const float along = static_cast<float>(i) * 0.9f;
    parts.camera->SetPose(start + ahead * std::fmod(along, 400.0f), parts.camera->yaw, 2.0f);
    eng->step(0.02f);
  }
  for (int i = 0; i < 200; ++i) eng->step(0.02f);  // warm-up: pools, triggers, contacts settled
  auto positions = [&] {
    std::vector<glm::vec3> p;
    for (auto* list : {&roads.spawnedCars, &roads.spawnedBikes, &roads.spawnedHumans})
      for (auto& a : *list) p.push_back(a.get() ? a->transform().position() : glm::vec3(0));
    return p;
  };
  const std::vector<glm::vec3> before = positions();
  long long steps = 0;
  const long long allocs0 = g_allocs.load();
  int agents = 0;
  for (auto _ : state) {
    eng->step(0.02f);
    ++steps;
    agents = Agents(roads);
  }
  const long long allocs = g_allocs.load() - allocs0;
  const std::vector<glm::vec3> after = positions();
  float moved = 0;
  int moving = 0;
  for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    const float d = glm::distance(before[i], after[i]);
    moved += d;
    moving += d > 0.5f;
  }
  state.counters["agents"] = agents;
  state.counters["cars"] = static_cast<double>(roads.spawnedCars.size());
  state.counters["bicycles"] = static_cast<double>(roads.spawnedBikes.size());
  state.counters["pedestrians"] = static_cast<double>(roads.spawnedHumans.size());
  state.counters["allocs_per_step"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
  state.counters["moving_agents"] = moving;
  state.counters["metres_moved"] = moved;
  if (state.range(0) != 0 && steps > 50 && moving < agents / 3) state.SkipWithError("the traffic stood still while timed");
}
BENCHMARK(BM_TrafficStep)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
