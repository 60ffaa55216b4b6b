// The 2D and interface frame of the Ride scene over its loaded city (400 x 200
// and 800 x 400): what building the draw list costs on the main thread, and
// Camera::main() with the city loaded. Textures come from a stand-in that sizes
// texts by their length, so the figures are the engine's work only.
//
// Budgets: the 2D frame at 400 x 200 <= 0.3 ms, at 800 x 400 <= 1.3 x that
// (the cost follows the 2D items, not the objects); Camera::main() <= 1 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>

#include "bench/quiet_engine.h"
#include "city/grid/city_maker.h"
#include "engine/render2d/render2d_frame.h"
#include "engine/core/engine.h"
#include "engine/render2d/render.h"
#include "game/ride_scene.h"

// Every allocation of the process, counted (the frame must make none).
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

constexpr int kSeed = 24680;

class StandInTextures final : public engine::TextureSource {
 public:
  engine::TextureRef text(const std::string& s, int px, bool, int, engine::TextAlign) override {
    return {7, static_cast<int>(s.size()) * px / 2, px + px / 5};
  }
  engine::TextureRef image(const std::string&) override { return {9, 64, 64}; }
};

struct Ride {
  std::unique_ptr<engine::Engine> eng;
  game::RideSceneParts parts;
};

Ride MakeRide(int width, int height) {
  Ride r;
  r.eng = QuietEngine();
  r.eng->input().set_screen_size(540, 960);
  game::RideSceneOptions o;
  o.dayTime = 0.25f;
  o.cityWidth = width;
  o.cityHeight = height;
  r.parts = game::BuildRide(o);
  r.parts.city->randomSeedOnStart = false;
  r.eng->run_frame();
  r.parts.city->randomSeed = kSeed;
  r.parts.city->MakeGrid();
  r.eng->run_frame();
  r.eng->run_frame();
  return r;
}

std::map<int, double> g_frame_us;

void BM_Frame2DRideCity(benchmark::State& state) {
  Ride r = MakeRide(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!r.parts.city->mapReady) {
    state.SkipWithError("the city was not made");
    return;
  }
  engine::FrameCollector2D builder;
  StandInTextures textures;
  engine::DrawList list;
  builder.collect(*r.eng, textures, {540, 960}, list);  // warm-up
  const size_t before = g_allocs;
  size_t frames = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    builder.collect(*r.eng, textures, {540, 960}, list);
    benchmark::DoNotOptimize(list.commands.data());
    ++frames;
  }
  g_frame_us[static_cast<int>(state.range(0))] =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(frames);
  if (list.commands.empty()) state.SkipWithError("the HUD drew nothing");
  state.counters["items"] = static_cast<double>(list.commands.size());
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocs - before) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(r.eng->objects().object_count());
}
BENCHMARK(BM_Frame2DRideCity)->Args({400, 200})->Args({800, 400})->Unit(benchmark::kMillisecond);

void BM_CameraMain(benchmark::State& state) {
  Ride r = MakeRide(400, 200);
  engine::Camera* want = engine::Camera::main();
  if (!want || want->game_object().tag != "MainCamera") {
    state.SkipWithError("no main camera");
    return;
  }
  for (auto _ : state) {
    engine::Camera* c = engine::Camera::main();
    benchmark::DoNotOptimize(c);
    if (c != want) state.SkipWithError("another camera answered");
  }
  state.counters["objects"] = static_cast<double>(r.eng->objects().object_count());
}
BENCHMARK(BM_CameraMain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_frame_us.count(400) && g_frame_us.count(800))
    std::printf("2D frame: %.2f us at 400 x 200, %.2f us at 800 x 400, ratio %.2f (budget 1.3)\n", g_frame_us[400],
                g_frame_us[800], g_frame_us[800] / g_frame_us[400]);
  return 0;
}
