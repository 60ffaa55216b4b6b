/*
 * Gives the backend tests a private X server, temporary environment settings, an engine with a
 * captured log, and scripted input. One Xvfb process serves a whole test suite, and each test
 * points DISPLAY at it before a window is opened. The backend then moves into a DesktopEngine,
 * which keeps a plain pointer to it for captures. Input helpers put events on SDL's queue, for the
 * engine to pick up on a later step. Frames are read back with y counted from the bottom, whereas
 * mouse events count it from the top.
 */
#include "tests/backend/desktop_harness.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/image_io.h"

extern char** environ;

namespace backendtest {

bool XvfbServer::start(std::string& why) {
  int fds[2];
  if (pipe(fds) != 0) {
    why = "no pipe";
    return false;
  }
  // Xvfb picks a free display itself and writes its number to the pipe once
  // it accepts connections.
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child needs only the write end, which it inherits under the same number that was passed in
  // argv.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end: otherwise a server that dies early would never cause
  // end of file, and the loop below would wait out its timeout.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    // A failed spawn leaves the pid unspecified, so it is reset to keep stop() from signalling
    // some other process. The error comes from the return value, not errno.
    pid_ = -1;
    why = std::string("Xvfb cannot be run: ") + std::strerror(rc);
    return false;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Reads byte by byte up to the newline, so "99" and a newline give display ":99". The 10 s limit
  // applies to each wait, and end of file also leaves the loop.
  while (poll(&p, 1, 10000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (number.empty()) {
    why = "Xvfb did not report a display within 10 s";
    stop();
    return false;
  }
  display_ = ":" + number;
  return true;
}

// The guard matters because kill() with 0 or -1 addresses a group of processes or nearly all of
// them. Waiting reaps the child, and resetting the pid makes a second call do nothing.
void XvfbServer::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// A null value removes the variable for the scope. The old text is copied because setenv may
// invalidate what getenv returned, and had_ tells an unset variable from an empty one.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* v = std::getenv(name)) {
    had_ = true;
    old_ = v;
  }
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// Rows are stored top first, so y is flipped: in a frame 960 high, y = 300 reads row 659.
// Coordinates outside the frame take the nearest edge pixel.
glm::vec4 Frame::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const uint8_t* p = rgba.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Alpha is not compared.
bool near_color(const glm::vec4& a, const glm::vec4& b, float tol) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// The max corner is exclusive. Clipping the rectangle to the frame first keeps at() from clamping
// outside positions and counting edge pixels repeatedly.
int Frame::count_near(glm::ivec2 min, glm::ivec2 max, const glm::vec4& color, float tol) const {
  int n = 0;
  for (int y = std::max(0, min.y); y < std::min(height, max.y); ++y)
    for (int x = std::max(0, min.x); x < std::min(width, max.x); ++x)
      if (near_color(at(x, y), color, tol)) ++n;
  return n;
}

DesktopEngine::DesktopEngine(std::unique_ptr<engine::Backend> backend,
                             std::vector<std::pair<std::string, std::string>> settings)
    : dir_("inkride-frontend") {
  // Taken before the backend is moved into the config; null when the backend is of another kind,
  // such as the headless one.
  desktop_ = dynamic_cast<engine::DesktopBackend*>(backend.get());
  engine::EngineConfig cfg;
  cfg.data_dir = dir_.path();
  cfg.virtual_clock = true;
  cfg.echo_log = false;
  cfg.backend = std::move(backend);
  cfg.setting_overrides = std::move(settings);
  // The sink holds this object's address, so the object must stay where it is while the engine can
  // log.
  cfg.log_sink = [this](engine::LogLevel, const std::string& line) { lines.push_back(line); };
  engine_ = std::make_unique<engine::Engine>(std::move(cfg));
  if (desktop_) {
    const glm::ivec2 s = desktop_->screen_size();
    engine_->input().set_screen_size(s.x, s.y);
  }
}

DesktopEngine::~DesktopEngine() { destroy(); }

// The engine goes first, then the pointer to the backend it owned is cleared. The collected lines
// stay, so a test can still check what shutdown logged. Calling it again from the destructor is
// harmless.
void DesktopEngine::destroy() {
  engine_.reset();
  desktop_ = nullptr;
}

// Does nothing unless the environment names a folder.
void keep_screenshot(const Frame& f, const char* name) {
  const char* dir = std::getenv("INKRIDE_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  EXPECT_TRUE(engine::write_png(std::filesystem::path(dir) / name, f.width, f.height, f.rgba));
}

Frame DesktopEngine::capture() {
  Frame f;
  if (desktop_) desktop_->capture(f.rgba, f.width, f.height);
  return f;
}

// Counts lines, not occurrences: a line holding the fragment twice adds one.
int DesktopEngine::count_logged(std::string_view fragment) const {
  int n = 0;
  for (const std::string& l : lines)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

XvfbServer* XDisplayTest::server_ = nullptr;
std::string XDisplayTest::why_;

// A failed start leaves the server null and the reason in why_, which SetUp uses to skip each test
// instead of failing it.
void XDisplayTest::SetUpTestSuite() {
  server_ = new XvfbServer();
  if (!server_->start(why_)) {
    delete server_;
    server_ = nullptr;
  }
}

void XDisplayTest::TearDownTestSuite() {
  delete server_;
  server_ = nullptr;
}

void XDisplayTest::SetUp() {
  if (!server_) GTEST_SKIP() << "Xvfb cannot start here (" << why_ << "); the X window tests are skipped";
  // Must be set before the test opens its window, as SDL reads both variables when its video and
  // audio start.
  display_ = std::make_unique<ScopedEnv>("DISPLAY", server_->display().c_str());
  audio_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "dummy");
}

std::unique_ptr<engine::DesktopBackend> open_window(std::string& why, int w, int h) {
  engine::BackendOptions o;
  o.window_width = w;
  o.window_height = h;
  return engine::DesktopBackend::create(o, engine::DesktopBackend::Mode::Window, why);
}

// Coordinates are window pixels with y down. SDL copies the event into its queue, so the local one
// may go out of scope.
void push_mouse(uint32_t type, uint8_t button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  SDL_PushEvent(&e);
}

void push_motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

// Only the key symbol is filled in; the scancode and modifiers stay zero.
void push_key(uint32_t type, int32_t sym) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

// Positions are fractions of the window with y down: (0.5, 0.25) in a 540x960 window is the
// engine's pointer at (270, 720).
void push_finger(uint32_t type, int64_t id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

}  // namespace backendtest
