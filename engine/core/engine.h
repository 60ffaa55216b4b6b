// The Engine owns everything that lives for the process: objects, scenes,
// time, input, physics, routines, tweens, log, random, prefs, settings,
// resources, application facts and the backend. A program or a test creates
// one Engine and destroys it; nothing survives it. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/audio/audio.h"
#include "engine/backend/backend.h"
#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/invoke_scheduler.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/core/prefs.h"
#include "engine/core/process_store.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/assets/resources.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"

namespace engine {

struct EngineConfig {
  // Per-user data folder (save file, preferences, event log). Created if missing.
  std::filesystem::path data_dir;
  std::filesystem::path asset_dir = INKRIDE_ASSET_DIR;
  uint64_t seed = 1;
  // Virtual clock: real time moves only with frames (tests, --fast).
  bool virtual_clock = false;
  // Null: headless.
  std::unique_ptr<Backend> backend;
  std::vector<std::pair<std::string, std::string>> setting_overrides;
  // Keep preferences in memory only.
  bool memory_prefs = false;
  bool echo_log = true;
  // Where log lines go from the very first one (tests capture them).
  Log::Sink log_sink;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process. Only one exists at a time.
  static Engine& current();
  static Engine* current_or_null();

  Registry& objects() { return *registry_; }
  SceneManager& scenes() { return *scenes_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  EventSystem& ui() { return ui_; }
  Physics2D& physics2d() { return *physics2d_; }
  Physics3D& physics3d() { return *physics3d_; }
  RoutineScheduler& routines() { return routines_; }
  InvokeScheduler& invokes() { return invokes_; }
  Tweens& tweens() { return tweens_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Prefs& prefs() { return *prefs_; }
  Settings& settings() { return settings_; }
  Resources& resources() { return resources_; }
  Application& app() { return app_; }
  ProcessStore& store() { return store_; }
  Backend& backend() { return *backend_; }
  AudioOutput& audio() { return backend_->audio(); }
  Clock& clock() { return *clock_; }
  // Only with a virtual clock; nullptr otherwise.
  VirtualClock* virtual_clock() { return virtual_clock_; }

  // One frame: input, fixed steps, update, routines and delayed calls, tweens,
  // late update, draw, end of frame (routines, destruction, scene loads).
  void run_frame();
  // Tests: advance the virtual clock by dt seconds, then run one frame.
  void step(float dt);
  void step_frames(int frames, float dt);
  // Runs frames paced at the target frame rate until quit is asked (or
  // max_frames have run, when > 0), then runs the quit path. Returns 0.
  int run(int64_t max_frames = 0);
  // The application-quit path: on_application_quit on every component, then
  // preferences saved. Runs once.
  void run_quit_path();
  // The app went to the background (true) or came back (false).
  void set_paused(bool paused);

 private:
  static Engine* current_;
  Log log_;
  Settings settings_;
  Application app_;
  std::unique_ptr<Clock> clock_;
  VirtualClock* virtual_clock_ = nullptr;
  Time time_;
  Input input_;
  EventSystem ui_;
  Random random_;
  std::unique_ptr<Prefs> prefs_;
  Resources resources_;
  ProcessStore store_;
  RoutineScheduler routines_;
  InvokeScheduler invokes_;
  Tweens tweens_;
  std::unique_ptr<Physics2D> physics2d_;
  std::unique_ptr<Physics3D> physics3d_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<SceneManager> scenes_;
  double start_time_ = 0;
  double last_frame_ = 0;
  bool quit_path_done_ = false;
};

// ---- shortcuts for game code (the current engine) ----
GameObject* create_object(std::string name = "GameObject", GameObject* parent = nullptr);
void destroy(GameObject* g);
void destroy(Component* c);
// The object goes `delay` seconds of game time from now.
void destroy(GameObject* g, float delay);
// A copy of `original` under `parent` (keeping its local pose), or at the root.
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                        GameObject* parent = nullptr);
// A copy of the component's object; returns the copy's matching component.
template <class T>
T* instantiate(const T& component, GameObject* parent = nullptr) {
  const GameObject& src = component.game_object();
  size_t index = 0;
  for (auto& c : src.components()) {
    if (c.get() == &component) break;
    ++index;
  }
  GameObject* copy = instantiate(src, parent);
  return index < copy->components().size() ? dynamic_cast<T*>(copy->components()[index].get()) : nullptr;
}
GameObject* find(std::string_view name_or_path);
GameObject* find_with_tag(std::string_view tag);
template <class T>
T* find_object_of_type(bool include_inactive = false) {
  return Engine::current().objects().find_object_of_type<T>(include_inactive);
}
template <class T>
std::vector<T*> find_objects_of_type(bool include_inactive = false) {
  return Engine::current().objects().find_objects_of_type<T>(include_inactive);
}
void dont_destroy_on_load(GameObject& g);
Time& time();

}  // namespace engine
