// What the front end's window tests share: an Xvfb server of their own, an
// engine on the desktop backend with captured log lines, and pixel checks on
// the captured frame.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/backend/desktop_backend.h"
#include "engine/core/engine.h"
#include "tests/support/temp_dir.h"

namespace backendtest {

// An Xvfb display started for the tests (portrait 1080 x 1920, 24 bits).
class XvfbServer {
 public:
  // Starts the server and waits until it takes connections; false with
  // `why` when Xvfb is missing or does not come up within a few seconds.
  bool start(std::string& why);
  void stop();
  ~XvfbServer() { stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// The last frame's pixels with engine coordinates (origin bottom left).
struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  glm::vec4 at(int x, int y) const;
  // Pixels of `r` (screen pixels) within `tol` of `color` in every channel.
  int count_near(glm::ivec2 min, glm::ivec2 max, const glm::vec4& color, float tol) const;
};

bool near_color(const glm::vec4& a, const glm::vec4& b, float tol);

// Writes the frame as `name` into the folder INKRIDE_SCREENSHOT_DIR names
// (how the pictures under docs/screenshots are made); nothing when unset.
void keep_screenshot(const Frame& f, const char* name);

// An engine on a given backend, virtual clock, fresh data folder, logs kept.
class DesktopEngine {
 public:
  explicit DesktopEngine(std::unique_ptr<engine::Backend> backend,
                         std::vector<std::pair<std::string, std::string>> settings = {});
  ~DesktopEngine();
  engine::Engine& eng() { return *engine_; }
  engine::DesktopBackend* desktop() { return desktop_; }
  void step(int frames = 1) { engine_->step_frames(frames, 1.0f / 60.0f); }
  Frame capture();
  int count_logged(std::string_view fragment) const;
  std::vector<std::string> lines;  // every log line, in order
  void destroy();

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::DesktopBackend* desktop_ = nullptr;
};

// Tests in a real window: one Xvfb server per suite, DISPLAY pointed at
// it and a silent sound driver. Skipped, saying why, where Xvfb cannot run.
class XDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  static XvfbServer* server_;
  static std::string why_;
  std::unique_ptr<ScopedEnv> display_, audio_;
};

// A window of the desktop backend (on whatever display DISPLAY names).
std::unique_ptr<engine::DesktopBackend> open_window(std::string& why, int w = 540, int h = 960);

// Platform events as SDL delivers them, at window points (origin top left).
void push_mouse(uint32_t type, uint8_t button, int x, int y);
void push_motion(int x, int y);
void push_key(uint32_t type, int32_t sym);
void push_finger(uint32_t type, int64_t id, float x, float y);

}  // namespace backendtest
