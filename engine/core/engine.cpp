/*
 * Builds the engine's services in the order they need each other, drives them frame by frame and
 * takes them down again. The constructor settles the log, clock and data folder first, because
 * later steps use them. run() paces run_frame() by the clock until quit is asked, then runs the
 * quit path; step() moves a virtual clock by hand instead. A frame turns clock time into game
 * time, spends it on fixed steps and then on updates, and ends with drawing and clean-up. The free
 * functions forward to the current engine.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/backend/headless_backend.h"

namespace engine {

namespace {
// The data folder this run can use: `dir` made if missing. A folder that
// cannot be made (or a file in its place) means none, with one error line,
// so every per-user file follows the same rule (Application::data_path).
std::filesystem::path usable_data_dir(const std::filesystem::path& dir, Log& log) {
  if (dir.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Anything at the path that is not a folder is turned into an error too, so both failures share
  // the message below.
  if (!ec && !std::filesystem::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    log.error(cat("Cannot use the data folder ", dir.string(), ": ", ec.message(),
                  "; nothing per-user is kept this run"));
    return {};
  }
  return dir;
}

// Whether a file can be made in `dir`: a read-only disk or folder is read,
// and said once here; what cannot be kept says so where it is written.
bool folder_read_only(const std::filesystem::path& dir, Log& log) {
  if (dir.empty()) return false;
  const std::filesystem::path probe = dir / ".inkride-write-probe";
  // O_EXCL makes the open succeed only when this call created the file, so the unlink below
  // removes the probe and not something that was there before.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }
  const int err = errno;
  if (err == EEXIST) {
    ::unlink(probe.c_str());  // left by a run that was killed
    return false;
  }
  // Other failures, such as a full disk or no free descriptors, do not show that the folder is
  // read-only.
  if (err != EROFS && err != EACCES && err != EPERM) return false;
  log.warning(cat("The data folder ", dir.string(), " is read-only (", std::strerror(err),
                  "); what is in it is read, and nothing this run changes is kept"));
  return true;
}
}  // namespace

Engine* Engine::current_ = nullptr;

Engine& Engine::current() {
  assert(current_ && "no engine::Engine exists");
  return *current_;
}

Engine* Engine::current_or_null() { return current_; }

Engine::Engine(EngineConfig config) : random_(config.seed), resources_(config.asset_dir) {
  assert(current_ == nullptr && "only one engine::Engine at a time");
  // Set before the services are made, so code run by the steps below can already find the engine.
  // The services held by pointer stay null until their own lines.
  current_ = this;
  log_.set_echo(config.echo_log);
  if (config.log_sink) log_.set_sink(std::move(config.log_sink));
  if (config.virtual_clock) {
    auto vc = std::make_unique<VirtualClock>();
    // clock_ owns the clock; this plain pointer is taken before the move and stays null when the
    // clock is a real one.
    virtual_clock_ = vc.get();
    clock_ = std::move(vc);
  } else {
    clock_ = std::make_unique<MonotonicClock>();
  }
  // Must come before the settings and preferences, whose paths are made from this folder, and
  // after the log is set up, so a refusal reaches the sink.
  app_.set_data_dir(usable_data_dir(config.data_dir, log_));
  app_.set_data_dir_read_only(folder_read_only(app_.data_dir(), log_));
  app_.set_version(INKRIDE_VERSION);
  settings_.load(config.asset_dir / "config" / "settings.json", app_.data_path("settings.json"),
                 config.setting_overrides);
  prefs_ = std::make_unique<Prefs>(config.memory_prefs ? std::filesystem::path() : app_.data_path("prefs.db"));
  physics2d_ = std::make_unique<Physics2D>();
  physics3d_ = std::make_unique<Physics3D>();
  backend_ = config.backend ? std::move(config.backend) : std::make_unique<HeadlessBackend>();
  app_.set_capabilities(backend_->capabilities());
  registry_ = std::make_unique<Registry>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  // Both marks share one reading, so the first frame's delta counts only the time since
  // construction.
  start_time_ = clock_->now();
  last_frame_ = start_time_;
}

Engine::~Engine() {
  // Components' on_destroy may still use every service: objects go first.
  registry_->clear();
  routines_.clear();
  invokes_.clear();
  tweens_.clear();
  resources_.clear_templates();
  store_.clear();
  scenes_.reset();
  registry_.reset();
  physics2d_.reset();
  physics3d_.reset();
  // The registry, scenes and physics are gone by now, so a backend's shutdown must not ask the
  // engine for them. The preferences and current() still work.
  if (backend_) backend_->shutdown(*this);
  backend_.reset();
  prefs_.reset();
  current_ = nullptr;
}

void Engine::run_frame() {
  const double now = clock_->now();
  // A clock that steps back gives a delta of zero, never a negative one.
  const double raw = std::max(0.0, now - last_frame_);
  last_frame_ = now;
  time_.realtime_ = now - start_time_;
  time_.unscaled_delta_time_ = static_cast<float>(raw);
  time_.unscaled_time_ += raw;
  // Only game time is capped. With a maximum of 0.1 and a scale of 0.5, a 2 s stall moves game
  // time by 0.05 s, while the unscaled clock moves by the full 2 s.
  const float capped = std::min(static_cast<float>(raw), time_.maximum_delta_time_);
  time_.delta_time_ = capped * time_.time_scale_;
  time_.time_ += time_.delta_time_;

  backend_->poll_events(*this);
  input_.begin_frame(time_.unscaled_delta_time_);
  ui_.process();
  registry_->run_start_pass();

  // Fixed steps on an accumulator of game time.
  time_.fixed_accumulator_ += time_.delta_time_;
  const double fixed = time_.fixed_delta_time_;
  // With a fixed step of 0.02 s, a 0.05 s frame runs two steps and leaves about 0.01 s for the
  // next frame. The small margin lets a sum that rounding left just under a full step still count.
  while (time_.fixed_accumulator_ + 1e-9 >= fixed) {
    time_.fixed_accumulator_ -= fixed;
    time_.in_fixed_step_ = true;
    time_.fixed_time_ += fixed;
    registry_->run_fixed_update();
    physics2d_->step(static_cast<float>(fixed));
    physics2d_->dispatch_callbacks();
    physics3d_->step(static_cast<float>(fixed));
    physics3d_->dispatch_callbacks();
    ++time_.fixed_step_count_;
    routines_.run_phase(RoutinePhase::FixedStep, time_.fixed_step_count_);
    time_.in_fixed_step_ = false;
    registry_->run_start_pass();
  }

  registry_->run_update();
  routines_.run_phase(RoutinePhase::Update);
  // Due times are compared with scaled game time, so delayed calls stand still while the time
  // scale is 0.
  invokes_.run_due(time_.time_);
  tweens_.update(time_.delta_time_, time_.unscaled_delta_time_);
  registry_->run_late_update();
  backend_->render(*this);
  routines_.run_phase(RoutinePhase::EndOfFrame);
  // Pending destruction waits until drawing and the end-of-frame routines are over, and scene
  // changes come after it.
  registry_->process_pending_destroy();
  scenes_->process_pending();
  ++time_.frame_count_;
}

void Engine::step(float dt) {
  assert(virtual_clock_ && "Engine::step needs a virtual clock");
  // Where asserts are compiled out, a real clock makes this a plain frame and dt has no effect.
  if (virtual_clock_) virtual_clock_->advance(dt);
  run_frame();
}

void Engine::step_frames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) step(dt);
}

int Engine::run(int64_t max_frames) {
  // A failed start is logged and the loop still runs.
  if (!backend_->start(*this)) log_.error(cat("Backend '", backend_->name(), "' failed to start"));
  int64_t frames = 0;
  while (!app_.quit_requested()) {
    const double frame_start = clock_->now();
    run_frame();
    ++frames;
    if (max_frames > 0 && frames >= max_frames) app_.quit();
    // The wait counts from the frame's start, so the work is part of the budget: at 60 fps a 10 ms
    // frame waits about 6.7 ms. A rate of 0 or less runs unpaced.
    const int fps = time_.target_frame_rate();
    // A virtual clock jumps to the deadline: real time follows the frames.
    if (fps > 0) clock_->wait_until(frame_start + 1.0 / fps);
  }
  run_quit_path();
  return 0;
}

void Engine::run_quit_path() {
  if (quit_path_done_) return;
  // Set before the broadcast, so a handler that gets back here does not start the path again.
  // Saving comes last to keep what the handlers wrote.
  quit_path_done_ = true;
  registry_->broadcast([](Component& c) { c.on_application_quit(); });
  prefs_->save();
}

void Engine::set_paused(bool paused) {
  registry_->broadcast([paused](Component& c) { c.on_application_pause(paused); });
  // Saved after the handlers for the same reason, and only on the way to the background.
  if (paused) prefs_->save();
}

// ---- shortcuts ----
GameObject* create_object(std::string name, GameObject* parent) {
  return Engine::current().objects().create(std::move(name), parent ? &parent->transform() : nullptr);
}
void destroy(GameObject* g) { Engine::current().objects().destroy(g); }
void destroy(Component* c) { Engine::current().objects().destroy(c); }

namespace {
// Destroys its own object after a delay (what destroy(g, delay) attaches).
class DestroyAfter : public Behaviour<DestroyAfter> {};
}  // namespace

void destroy(GameObject* g, float delay) {
  if (!g) return;
  if (delay <= 0) {
    destroy(g);
    return;
  }
  auto* timer = g->add_component<DestroyAfter>();
  Ref<GameObject> ref(g);
  // The call holds a Ref, not a pointer, so an object that went earlier resolves to null and is
  // left alone.
  timer->invoke("destroy", delay, [ref] {
    if (GameObject* o = ref.get()) destroy(o);
  });
}

GameObject* instantiate(const GameObject& original, GameObject* parent) {
  GameObject* g = Engine::current().objects().clone(original, parent ? &parent->transform() : nullptr);
  if (g) g->name = original.name + "(Clone)";
  return g;
}

GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent) {
  GameObject* g = instantiate(original, parent);
  g->transform().set_position(position);
  g->transform().set_rotation(rotation);
  return g;
}

GameObject* find(std::string_view name_or_path) { return Engine::current().objects().find(name_or_path); }
GameObject* find_with_tag(std::string_view tag) { return Engine::current().objects().find_with_tag(tag); }
void dont_destroy_on_load(GameObject& g) { Engine::current().scenes().dont_destroy_on_load(g); }
Time& time() { return Engine::current().time(); }

}  // namespace engine
