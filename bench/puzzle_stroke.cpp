// One frame of the puzzle's game screen while the finger draws a long stroke:
// input, the drawing tool adding a point (line renderer and edge collider),
// one physics step with the level's triggers, and the rest of the frame.
// The stroke holds about 1,000 points (it is started again every 200 frames).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "engine/engine.h"
#include "engine/render.h"
#include "game/demo_player.h"
#include "game/scenes.h"
#include "progress/user_data/user_data_manager.h"
#include "puzzle/level_flow/game_play_manager.h"

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

// A point of a back-and-forth path on the board, 0.12 world units apart.
glm::vec2 PathPoint(int i) {
  const int per_row = 36;
  const int row = (i / per_row) % 40;
  const int col = i % per_row;
  const float x = -2.1f + 0.12f * static_cast<float>(row % 2 == 0 ? col : per_row - 1 - col);
  const float y = -2.4f + 0.12f * static_cast<float>(row);
  return {x, y};
}

void BM_PuzzleFrameDrawing1000PointStroke(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("inkride-bench-" + std::to_string(std::random_device{}()));
  {
    engine::EngineConfig cfg;
    cfg.data_dir = dir;
    cfg.virtual_clock = true;
    cfg.memory_prefs = true;
    cfg.echo_log = false;
    engine::Engine eng(std::move(cfg));
    eng.input().set_screen_size(540, 960);
    game::register_scenes(eng);
    eng.scenes().load_scene_now("GamePlay");
    eng.step(kFrame);
    progress::UserDataManager::Instance().GetService().Level_Last_Play = 4;  // a draw level without a first-play hint
    puzzle::GamePlayManager::Existing()->SetupLevel();
    eng.step(kFrame);

    int next = 0;
    auto begin_stroke = [&] {
      eng.input().feed_pointer_up(game::WorldToScreen(PathPoint(next)));
      eng.step(kFrame);
      next = 0;
      eng.input().feed_pointer_down(game::WorldToScreen(PathPoint(next++)));
      eng.step(kFrame);
      while (next < 1000) {
        eng.input().feed_pointer_move(game::WorldToScreen(PathPoint(next++)));
        eng.step(kFrame);
      }
    };
    begin_stroke();
    int frames = 0;
    for (auto _ : state) {
      if (++frames % 200 == 0) {
        state.PauseTiming();
        begin_stroke();
        state.ResumeTiming();
      }
      eng.input().feed_pointer_move(game::WorldToScreen(PathPoint(next++)));
      eng.step(kFrame);
    }
    state.counters["line_points"] = static_cast<double>(next);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_PuzzleFrameDrawing1000PointStroke)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
