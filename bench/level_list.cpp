// The level list scrolling at a steady speed: one whole frame (input, the
// list moving and handing rows new indices, layout) with the 10 rows of a
// 30-level list and with 10,000 rows. An endless list makes only the rows on
// screen, so both cost the same; the row counts are printed as counters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_scroll_list.h"

namespace {

// A row of three numbered tiles, as the level list draws them.
class BenchRow : public engine::Behaviour<BenchRow>, public engine::ScrollListItem {
 public:
  engine::UIText* numbers[3] = {};
  void Reload(engine::GameObject*, int index) override {
    for (int i = 0; i < 3; ++i) numbers[i]->text = std::to_string(3 * index + i + 1);
  }
};

engine::GameObject* Box(engine::GameObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
  engine::GameObject* g = engine::create_object(name, parent);
  g->layer = engine::kUILayer;
  auto* r = g->add_component<engine::UIRect>();
  r->anchored_position = at;
  r->size = size;
  return g;
}

struct ListRig {
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
  engine::ScrollList* list = nullptr;

  explicit ListRig(int rows) {
    dir = std::filesystem::temp_directory_path() / ("inkride-bench-" + std::to_string(std::random_device{}()));
    engine::EngineConfig cfg;
    cfg.data_dir = dir;
    cfg.virtual_clock = true;
    cfg.memory_prefs = true;
    cfg.echo_log = false;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
    eng->input().set_screen_size(540, 960);
    engine::GameObject* canvas = engine::create_object("Canvas");
    canvas->layer = engine::kUILayer;
    canvas->add_component<engine::Canvas>();
    engine::GameObject* view = Box(canvas, "Viewport", {0, -40}, {940, 1490});
    list = view->add_component<engine::ScrollList>();
    list->item_height = 280;
    list->item_count = rows;
    list->make_item = [](engine::GameObject& content) -> engine::ScrollListItem* {
      engine::GameObject* row = Box(&content, "Row", {0, 0}, {900, 280});
      auto* item = row->add_component<BenchRow>();
      for (int c = 0; c < 3; ++c) {
        engine::GameObject* tile = Box(row, "Tile", {-290.0f + 290.0f * c, 0}, {250, 250});
        tile->add_component<engine::UIImage>();
        tile->add_component<engine::UIButton>();
        engine::GameObject* label = Box(tile, "Number", {0, 0}, {240, 150});
        item->numbers[c] = label->add_component<engine::UIText>();
      }
      return item;
    };
    list->refresh();
    eng->step(1.0f / 60.0f);
  }
  ~ListRig() {
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_LevelListScrollFrame(benchmark::State& state) {
  ListRig rig(static_cast<int>(state.range(0)));
  float offset = 0;
  const float speed = 37.0f;  // reference pixels a frame, a brisk scroll
  for (auto _ : state) {
    offset += speed;
    if (offset > rig.list->max_offset()) offset = 0;
    rig.list->set_offset(offset);
    rig.eng->step(1.0f / 60.0f);
  }
  state.counters["rows_in_list"] = static_cast<double>(state.range(0));
  state.counters["row_objects"] = rig.list->rows_made();
}
BENCHMARK(BM_LevelListScrollFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
