// The CPU side of drawing a city: 80,000 tile-like objects (400 x 200 cells
// of 4 m, a building on every third), each with a one-level LOD group, seen
// from the street. Culling + LOD + batching of the statically batched city,
// the same work tile by tile, and the cost of combining.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render3d/render3d.h"
#include "engine/render3d/render3d_frame.h"
#include "bench/quiet_engine.h"

namespace {

constexpr int kWidth = 400, kHeight = 200;
constexpr float kCell = 4.0f;

struct City {
  engine::GameObject* root = nullptr;
  engine::Camera* camera = nullptr;
};

City build_city() {
  City c;
  engine::input().set_screen_size(1080, 1920);
  auto palette = std::make_shared<engine::Material>();
  // A road slab and three building shapes, shared as tile meshes are.
  const std::shared_ptr<engine::Mesh> meshes[4] = {
      engine::Mesh::cube({kCell, 0.2f, kCell}), engine::Mesh::cube({3, 6, 3}), engine::Mesh::cube({3, 12, 3}),
      engine::Mesh::cube({3.5f, 24, 3.5f})};
  c.root = engine::create_object("Tiles");
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int kind = (x % 3 == 0 || y % 3 == 0) ? 0 : 1 + (x * 7 + y * 13) % 3;
      engine::GameObject* g = engine::create_object("Tile");
      g->transform().set_parent(c.root);
      const float h = meshes[kind]->bounds().extents().y;
      g->transform().set_position({x * kCell, h, y * kCell});
      g->add_component<engine::MeshFilter>()->shared_mesh = meshes[kind];
      auto* r = g->add_component<engine::MeshRenderer>();
      r->set_material(palette);
      auto* lod = g->add_component<engine::LODGroup>();
      engine::LOD level;
      level.screen_relative_transition_height = kind >= 2 ? 0.026f : 0.021f;
      level.fade_transition_width = level.screen_relative_transition_height;
      level.renderers = {r};
      lod->SetLODs({level});
      lod->RecalculateBounds();
    }
  engine::GameObject* cam = engine::create_object("Camera");
  cam->transform().set_position({kWidth * kCell * 0.5f + 2, 1.7f, kHeight * kCell * 0.5f});
  cam->transform().set_euler_angles({5, 30, 0});
  c.camera = cam->add_component<engine::Camera>();
  c.camera->orthographic = false;
  c.camera->field_of_view = 60;
  c.camera->far_clip = 1000;
  return c;
}

void report(benchmark::State& state, const engine::RenderStats& s) {
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["culled_chunks"] = s.culled_chunks;
  state.counters["visible_chunks"] = s.visible_chunks;
  state.counters["culled_by_lod"] = s.culled_by_lod;
  state.counters["culled_renderers"] = s.culled_renderers;
}

// The frame's work (culling, LOD, batching) over and over, then its counts.
void CollectFrames(benchmark::State& state, engine::Engine& eng) {
  engine::FrameCollector3D collector;
  engine::Frame3D frame;
  for (auto _ : state) {
    collector.collect(eng, {1080, 1920}, frame);
    benchmark::DoNotOptimize(frame.stats.draw_calls);
  }
  report(state, frame.stats);
}

void BM_CullLodBatched(benchmark::State& state) {
  auto eng = QuietEngine();
  City c = build_city();
  engine::StaticBatching::combine(*c.root);
  CollectFrames(state, *eng);
}
BENCHMARK(BM_CullLodBatched)->Unit(benchmark::kMillisecond);

void BM_CullLodTileByTile(benchmark::State& state) {
  auto eng = QuietEngine();
  build_city();
  CollectFrames(state, *eng);
}
BENCHMARK(BM_CullLodTileByTile)->Unit(benchmark::kMillisecond);

void BM_StaticBatchingCombine(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = QuietEngine();
    City c = build_city();
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine::StaticBatching::combine(*c.root));
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StaticBatchingCombine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
