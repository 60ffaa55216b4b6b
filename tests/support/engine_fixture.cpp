/*
 * Builds and tears down a headless engine around each test and drives it by hand. make_engine
 * fills in the config, lets configure() change it and then hands it to the engine. The pointer and
 * key helpers feed an event and at once step a frame, while the log sink appends to logs, which
 * the counting helpers search.
 */
#include "tests/support/engine_fixture.h"

namespace testsupport {

void EngineTest::SetUp() { make_engine(); }

void EngineTest::TearDown() { destroy_engine(); }

void EngineTest::make_engine() {
  engine::EngineConfig cfg;
  cfg.data_dir = dir_.path();
  cfg.virtual_clock = true;
  cfg.echo_log = false;
  cfg.seed = 12345;
  auto backend = std::make_unique<engine::HeadlessBackend>();
  // Taken before the move, because backend is null afterwards.
  headless_ = backend.get();
  cfg.backend = std::move(backend);
  cfg.log_sink = [this](engine::LogLevel level, const std::string& line) { logs.push_back({level, line}); };
  // Runs after the defaults are set, so an override wins over them, and before the config is moved
  // away.
  configure(cfg);
  engine_ = std::make_unique<engine::Engine>(std::move(cfg));
  engine_->input().set_screen_size(540, 960);
}

void EngineTest::destroy_engine() {
  engine_.reset();
  headless_ = nullptr;
}

// Lines already in logs stay there, so a count after a restart includes the earlier run unless
// clear_logs is called.
void EngineTest::restart() {
  destroy_engine();
  make_engine();
}

void EngineTest::step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine_->step(dt);
}

void EngineTest::run_for(float seconds, float dt) {
  // Adding 0.5 rounds to the nearest whole frame, in case the division lands just below it.
  const int frames = static_cast<int>(seconds / dt + 0.5f);
  step(frames, dt);
}

void EngineTest::pointer_down(glm::vec2 p, float dt) {
  engine_->input().feed_pointer_down(p);
  step(1, dt);
}

void EngineTest::pointer_move(glm::vec2 p, float dt) {
  engine_->input().feed_pointer_move(p);
  step(1, dt);
}

void EngineTest::pointer_up(glm::vec2 p, float dt) {
  engine_->input().feed_pointer_up(p);
  step(1, dt);
}

void EngineTest::tap(glm::vec2 p) {
  pointer_down(p);
  pointer_up(p);
}

void EngineTest::drag(const std::vector<glm::vec2>& path, float dt) {
  // front() and back() need at least one point; a single point becomes a down and an up there.
  if (path.empty()) return;
  pointer_down(path.front(), dt);
  for (size_t i = 1; i < path.size(); ++i) pointer_move(path[i], dt);
  pointer_up(path.back(), dt);
}

void EngineTest::press_key(const std::string& key) {
  engine_->input().feed_key(key, true);
  step();
  engine_->input().feed_key(key, false);
  step();
}

bool EngineTest::logged(std::string_view fragment) const { return count_logged(fragment) > 0; }

int EngineTest::count_logged(std::string_view fragment) const {
  int n = 0;
  for (auto& l : logs)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

int EngineTest::count_logged(std::string_view fragment, engine::LogLevel level) const {
  int n = 0;
  for (auto& l : logs)
    if (l.level == level && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace testsupport
