// One brush step of a rubbed-away picture: the capsule between the last and
// the current brush position is cleared on the working pixels and the box it
// touched is marked for upload. Pictures of 256, 1024 and 2048 pixels a side
// with a brush of 24 pixels: the step's time and bytes follow the brush box,
// not the picture. The counters give the bytes a step sends to the driver and
// their ratio to a whole-picture upload measured in the same run; the second
// benchmark is that whole-picture upload per step, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/render.h"
#include "engine/render2d/texture2d.h"
#include "puzzle/texture_painting/draw_lines.h"

namespace {

constexpr int kBrush = 24;

struct PaintRig {
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
  std::shared_ptr<engine::Texture2D> source;
  engine::GameObject* picture = nullptr;
  puzzle::DrawLines* brush = nullptr;
  int size = 0;

  explicit PaintRig(int n) : size(n) {
    dir = std::filesystem::temp_directory_path() / ("inkride-bench-" + std::to_string(std::random_device{}()));
    engine::EngineConfig cfg;
    cfg.data_dir = dir;
    cfg.virtual_clock = true;
    cfg.memory_prefs = true;
    cfg.echo_log = false;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
    source = engine::Texture2D::create(n, n);
    source->set_pixels(std::vector<glm::vec4>(static_cast<size_t>(n) * n, glm::vec4(0.3f, 0.5f, 0.7f, 1.0f)));
    picture = engine::create_object("picture");
    picture->add_component<engine::SpriteRenderer>()->sprite = source->name();
    picture->add_component<engine::BoxCollider2D>()->size = glm::vec2(static_cast<float>(n) / 100.0f);
    brush = picture->add_component<puzzle::DrawLines>();
    brush->erSize = kBrush;
    eng->step(0.02f);
    brush->m_Texture->take_dirty();
  }
  ~PaintRig() {
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Brush position i of a loop over the picture, 8 pixels a step whatever
  // the picture's size (100 pixels a world unit).
  glm::vec2 point(int i) const {
    const float r = 0.8f * static_cast<float>(size) / 200.0f;  // world units
    const float t = static_cast<float>(i) * 0.08f / r;
    return {r * std::cos(t), r * std::sin(t)};
  }
  void step_to(glm::vec2 p) {
    brush->hit = {};
    brush->hit.collider = picture->get_component<engine::Collider2D>();
    brush->hit.point = p;
    brush->UpdateTexture();
    brush->Drawing = true;
  }
};

void BM_BrushStep(benchmark::State& state) {
  PaintRig rig(static_cast<int>(state.range(0)));
  // A whole-picture upload, measured here: what the backend sends for it.
  rig.brush->m_Texture->set_pixels(rig.brush->m_Colors);
  const engine::PixelRect whole = rig.brush->m_Texture->take_dirty();
  const double whole_bytes = 4.0 * whole.width() * whole.height();
  double bytes = 0;
  int64_t steps = 0;
  int i = 0;
  for (auto _ : state) {
    if (++i % 4000 == 0) {
      state.PauseTiming();
      rig.brush->BackDefault();
      rig.brush->Drawing = false;
      rig.brush->m_Texture->take_dirty();
      state.ResumeTiming();
    }
    rig.step_to(rig.point(i));
    const engine::PixelRect d = rig.brush->m_Texture->take_dirty();
    bytes += 4.0 * d.width() * d.height();
    ++steps;
  }
  state.counters["bytes_per_step"] = bytes / static_cast<double>(std::max<int64_t>(steps, 1));
  state.counters["whole_upload_bytes"] = whole_bytes;
  state.counters["upload_ratio"] = bytes / static_cast<double>(std::max<int64_t>(steps, 1)) / whole_bytes;
}
BENCHMARK(BM_BrushStep)->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

// The same step followed by taking every pixel into the texture again, as a
// whole-picture upload would.
void BM_BrushStepWholeUpload(benchmark::State& state) {
  PaintRig rig(static_cast<int>(state.range(0)));
  int i = 0;
  double bytes = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    rig.step_to(rig.point(++i));
    rig.brush->m_Texture->set_pixels(rig.brush->m_Colors);
    const engine::PixelRect d = rig.brush->m_Texture->take_dirty();
    bytes += 4.0 * d.width() * d.height();
    ++steps;
  }
  state.counters["bytes_per_step"] = bytes / static_cast<double>(std::max<int64_t>(steps, 1));
}
BENCHMARK(BM_BrushStepWholeUpload)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
