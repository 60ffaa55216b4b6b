/*
 * Switches between named scenes by running their builder functions. load_scene only records a
 * name, and process_pending later passes it to load_scene_now, which tells the unload listeners,
 * unloads the old objects, builds the new scene under a fresh id and then tells the load
 * listeners.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

void SceneManager::register_scene(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

bool SceneManager::load_scene(std::string_view name) {
  if (!has_scene(name)) {
    log_error(cat("Scene '", name, "' is not registered"));
    return false;
  }
  pending_ = std::string(name);
  return true;
}

bool SceneManager::load_scene_now(std::string_view name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log_error(cat("Scene '", name, "' is not registered"));
    return false;
  }
  // Cleared before listeners and the builder run, so a load one of them requests stays pending for
  // the next process_pending.
  pending_.clear();
  Registry& reg = engine_.objects();
  // Empty until the first load, which therefore unloads nothing.
  if (!active_.empty()) {
    const std::string old = active_;
    for (auto l : std::vector<L>(listeners_))  // a listener may remove itself
      if (!l.loaded) l.fn(old);
    reg.unload_scene(active_id_);
  }
  active_ = it->first;
  // Both counters start at 1, so the first loaded scene gets id 2.
  active_id_ = ++next_id_;
  reg.set_current_scene(active_id_);
  // The scene is whole before any of its components wakes.
  reg.suspend_awake();
  it->second(engine_);
  reg.resume_awake();
  for (auto l : std::vector<L>(listeners_))
    if (l.loaded) l.fn(active_);
  return true;
}

void SceneManager::process_pending() {
  if (pending_.empty()) return;
  const std::string name = pending_;
  load_scene_now(name);
}

int SceneManager::on_scene_loaded(Listener l) {
  // Both kinds of listener share one list and one id counter, so remove_listener needs only the
  // id.
  listeners_.push_back({next_listener_, true, std::move(l)});
  return next_listener_++;
}

int SceneManager::on_scene_unloaded(Listener l) {
  listeners_.push_back({next_listener_, false, std::move(l)});
  return next_listener_++;
}

void SceneManager::remove_listener(int id) {
  std::erase_if(listeners_, [id](const L& l) { return l.id == id; });
}

void SceneManager::dont_destroy_on_load(GameObject& g) { engine_.objects().mark_persistent(&g); }

}  // namespace engine
