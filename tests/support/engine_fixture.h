// The test fixture: a headless engine on a virtual clock in a fresh data
// folder, stepped frame by frame, with scripted pointer and keys and the log
// captured. Derive from EngineTest; override configure() to adjust the engine.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/headless_backend.h"
#include "engine/core/engine.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Called before each engine is made.
  virtual void configure(engine::EngineConfig& /*config*/) {}

  engine::Engine& eng() { return *engine_; }
  const std::filesystem::path& data_dir() const { return dir_.path(); }
  engine::HeadlessBackend& headless() { return *headless_; }
  // Destroys the engine and makes a new one on the same data folder (a restart).
  void restart();
  void destroy_engine();
  void make_engine();

  // Frames at a fixed frame time (seconds).
  void step(int frames = 1, float dt = 1.0f / 60.0f);
  // Frames until `seconds` of real time have passed.
  void run_for(float seconds, float dt = 1.0f / 60.0f);

  // Pointer in screen pixels (origin bottom left). Each call feeds the event
  // and runs one frame so it takes effect.
  void pointer_down(glm::vec2 p, float dt = 1.0f / 60.0f);
  void pointer_move(glm::vec2 p, float dt = 1.0f / 60.0f);
  void pointer_up(glm::vec2 p, float dt = 1.0f / 60.0f);
  void tap(glm::vec2 p);
  // Down at the first point, moves through the rest, up at the last.
  void drag(const std::vector<glm::vec2>& path, float dt = 1.0f / 60.0f);
  void press_key(const std::string& key);

  // Captured log lines.
  std::vector<engine::LogLine> logs;
  bool logged(std::string_view fragment) const;
  int count_logged(std::string_view fragment, engine::LogLevel level) const;
  int count_logged(std::string_view fragment) const;
  void clear_logs() { logs.clear(); }

 private:
  TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::HeadlessBackend* headless_ = nullptr;
};

}  // namespace testsupport
