// The registry owns every game object (and through them their components),
// hands out handles, runs the lifecycle hooks and defers destruction to the
// end of the frame. Owned by the Engine; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class Engine;

class Registry {
 public:
  explicit Registry(Engine& engine);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  Object* resolve(Handle h) const {
    if (h.index == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.ptr : nullptr;
  }

  // A new active object in the current scene (or under `parent`).
  GameObject* create(std::string name, Transform* parent = nullptr);
  // A copy of `source` and its hierarchy with current field values. References
  // that pointed inside the copied hierarchy point at the copy.
  GameObject* clone(const GameObject& source, Transform* parent);
  // Templates: inactive, outside every scene, alive until the engine ends.
  GameObject* create_template(std::string name);

  // Deferred: the object goes at the end of the frame.
  void destroy(GameObject* g);
  void destroy(Component* c);
  // At once (scene unload, engine shutdown).
  void destroy_immediate(GameObject* g);

  // While suspended, awake/on_enable of new or activated objects wait, so that
  // a scene or clone is whole before its components wake.
  void suspend_awake() { ++awake_suspended_; }
  void resume_awake();

  void set_current_scene(int scene) { current_scene_ = scene; }
  int current_scene() const { return current_scene_; }
  void mark_persistent(GameObject* g);

  // Frame passes.
  void run_start_pass();
  void run_update();
  void run_fixed_update();
  void run_late_update();
  // Processes pending destruction; returns true if anything was destroyed.
  bool process_pending_destroy();
  // Calls fn on every component of active objects (pause, quit).
  void broadcast(const std::function<void(Component&)>& fn);

  // Every object of `scene` that is not persistent goes, at once.
  void unload_scene(int scene);
  void clear();

  // Visits game objects in creation order; templates are skipped.
  void for_each_object(const std::function<void(GameObject&)>& fn) const;
  size_t object_count() const { return object_count_; }
  GameObject* find(std::string_view name_or_path) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    T* found = nullptr;
    for (const Slot& s : slots_) {
      if (!s.owned || s.owned->is_template_ || s.owned->pending_destroy_) continue;
      if (!include_inactive && !s.owned->active_in_hierarchy()) continue;
      if ((found = s.owned->get_component<T>())) break;
    }
    return found;
  }
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    for (const Slot& s : slots_) {
      if (!s.owned || s.owned->is_template_ || s.owned->pending_destroy_) continue;
      if (!include_inactive && !s.owned->active_in_hierarchy()) continue;
      for (T* t : s.owned->get_components<T>()) out.push_back(t);
    }
    return out;
  }

  // Called by GameObject and Component.
  Component* attach(GameObject* g, std::unique_ptr<Component> c);
  void set_active(GameObject* g, bool active);
  void set_enabled(Component* c, bool on);
  void set_parent(GameObject* child, GameObject* parent, int index = -1);

 private:
  struct Slot {
    Object* ptr = nullptr;
    std::unique_ptr<GameObject> owned;  // set for game objects
    uint32_t generation = 1;
  };
  Handle alloc(Object* o);
  void free_slot(Handle h);
  void register_component(Component* c, Handle h);
  void refresh_active(GameObject* g);
  void activate_components(GameObject* g);
  void deactivate_components(GameObject* g);
  void teardown(GameObject* g, std::vector<GameObject*>& freed);
  // Its last hooks (on_disable, on_destroy) and its routines and delayed calls stopped.
  void end_component(Component* c);
  // Stops the routines and delayed calls bound to it, if it ever had any.
  void stop_scheduled(Component* c);
  void destroy_component_now(Component* c);
  void run_list(std::vector<Handle>& list, void (Component::*hook)());
  void call_hook(Component* c, void (Component::*hook)());
  bool safe_call(const char* what, Component* c, const std::function<void()>& fn);

  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<Handle> update_list_, fixed_list_, late_list_, start_queue_;
  std::vector<Handle> pending_destroy_;           // objects
  std::vector<Handle> pending_component_destroy_;
  std::vector<Handle> awake_queue_;              // objects waiting for resume_awake
  int awake_suspended_ = 0;
  int current_scene_ = 1;
  size_t object_count_ = 0;
  bool lists_dirty_ = false;
};

}  // namespace engine
