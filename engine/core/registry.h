// The registry owns every game object (and through them their components),
// hands out handles, runs the lifecycle hooks and defers destruction to the
// end of the frame. Owned by the Engine; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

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
  // The first T of an active object in scene order (the order objects hold
  // their registry slots, then their components); O(number of T).
  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    if (include_inactive) {
      for (const Slot& s : slots_) {
        if (!s.owned || s.owned->is_template_ || s.owned->pending_destroy_) continue;
        if (T* found = s.owned->get_component<T>()) return found;
      }
      return nullptr;
    }
    Component* best = nullptr;
    for_each_listed<T>(true, [&](Component* c) {
      if (!c->dying() && (!best || scene_order_less(c, best))) best = c;
    });
    return best ? component_cast<T>(best) : nullptr;
  }
  // Every T of active objects (switched-off components too), in scene order;
  // O(number of T), or a walk of every object with include_inactive.
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    if (include_inactive) {
      for (const Slot& s : slots_) {
        if (!s.owned || s.owned->is_template_ || s.owned->pending_destroy_) continue;
        for (T* t : s.owned->get_components<T>()) out.push_back(t);
      }
      return out;
    }
    find_objects_of_type(out);
    return out;
  }
  // The same into `out`, reusing its room (a per-frame caller allocates nothing).
  template <class T>
  void find_objects_of_type(std::vector<T*>& out) const {
    out.clear();
    found_scratch_.clear();
    for_each_listed<T>(true, [&](Component* c) {
      if (!c->dying()) found_scratch_.push_back(c);
    });
    sort_scene_order(found_scratch_);
    for (Component* c : found_scratch_) out.push_back(component_cast<T>(c));
  }
  // The enabled T of active objects, in no particular order: what a
  // subsystem walks each frame. O(number of T). Switching or destroying a T
  // while walking moves the lists under the walk: collect first.
  template <class T, class Fn>
  void each_enabled(Fn&& fn) const {
    for_each_listed<T>(false, [&](Component* c) {
      if (!c->dying()) fn(component_cast<T>(c));
    });
  }
  // The same with those whose destruction was asked this frame: they are
  // still drawn in it.
  template <class T, class Fn>
  void each_enabled_until_gone(Fn&& fn) const {
    for_each_listed<T>(false, [&](Component* c) { fn(component_cast<T>(c)); });
  }
  // The same as a range: `for (Camera* c : reg.view<Camera>())`.
  template <class T>
  class View {
   public:
    class iterator {
     public:
      iterator(const std::vector<const std::vector<Component*>*>* lists, size_t list, size_t pos)
          : lists_(lists), list_(list), pos_(pos) {
        skip();
      }
      T* operator*() const { return component_cast<T>((*(*lists_)[list_])[pos_]); }
      iterator& operator++() {
        ++pos_;
        skip();
        return *this;
      }
      bool operator!=(const iterator& o) const { return list_ != o.list_ || pos_ != o.pos_; }

     private:
      void skip() {
        for (;;) {
          while (list_ < lists_->size() && pos_ >= (*lists_)[list_]->size()) {
            ++list_;
            pos_ = 0;
          }
          if (list_ >= lists_->size() || !(*(*lists_)[list_])[pos_]->dying()) return;
          ++pos_;
        }
      }
      const std::vector<const std::vector<Component*>*>* lists_;
      size_t list_, pos_;
    };
    iterator begin() const { return iterator(&lists_, 0, 0); }
    iterator end() const { return iterator(&lists_, lists_.size(), 0); }

   private:
    friend class Registry;
    std::vector<const std::vector<Component*>*> lists_;
  };
  template <class T>
  View<T> view() const {
    View<T> v;
    const QueryCache& q = query<T>();
    for (uint32_t i : q.matching) v.lists_.push_back(&type_lists_[i].on);
    return v;
  }
  // Scene order: registry slot of the object, then place among its components.
  bool scene_order_less(const Component* a, const Component* b) const;
  void sort_scene_order(std::vector<Component*>& v) const;
  // How many components of active objects the lists hold, those whose
  // destruction is pending included (tests).
  size_t listed_count() const;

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
  // The components of one class (exactly) on active, living objects: the
  // enabled ones and the switched-off ones, each dense and kept by
  // swap-remove as components come, go, switch or are destroyed.
  struct TypeList {
    const std::type_info* info = nullptr;
    std::vector<Component*> on, off;
  };
  // Which type lists answer a lookup by one class T: resolved by casting one
  // member of a list the first time the list has any.
  struct QueryCache {
    size_t lists_seen = 0;
    std::vector<uint32_t> matching;
    std::vector<uint32_t> unresolved;  // lists that were empty when last asked
  };
  template <class T>
  const QueryCache& query() const {
    static const size_t id = next_query_id();
    if (queries_.size() <= id) queries_.resize(id + 1);
    QueryCache& q = queries_[id];
    for (; q.lists_seen < type_lists_.size(); ++q.lists_seen) q.unresolved.push_back(static_cast<uint32_t>(q.lists_seen));
    if (!q.unresolved.empty()) {
      size_t keep = 0;
      for (uint32_t i : q.unresolved) {
        const TypeList& l = type_lists_[i];
        Component* sample = !l.on.empty() ? l.on.front() : (!l.off.empty() ? l.off.front() : nullptr);
        if (!sample) {
          q.unresolved[keep++] = i;
        } else if (component_cast<T>(sample)) {
          q.matching.push_back(i);
        }
      }
      q.unresolved.resize(keep);
    }
    return q;
  }
  template <class T, class Fn>
  void for_each_listed(bool with_off, Fn&& fn) const {
    const QueryCache& q = query<T>();
    for (uint32_t i : q.matching) {
      const TypeList& l = type_lists_[i];
      for (Component* c : l.on) fn(c);
      if (with_off)
        for (Component* c : l.off) fn(c);
    }
  }
  static size_t next_query_id();
  // Puts the component in, out of or across its type list as its state says.
  void sync_listing(Component* c);
  void sync_listing(GameObject* g) {
    for (auto& c : g->components_) sync_listing(c.get());
  }
  void unlist(Component* c);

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
  std::vector<TypeList> type_lists_;
  std::unordered_map<std::type_index, uint32_t> list_of_type_;
  mutable std::vector<QueryCache> queries_;
  mutable std::vector<Component*> found_scratch_;
  mutable std::vector<std::pair<uint64_t, Component*>> order_scratch_;
  std::vector<Handle> start_work_, start_later_;  // run_start_pass's lists
  std::vector<std::vector<Handle>> child_scratch_;  // refresh_active's copies, by depth
  size_t scratch_depth_ = 0;
};

}  // namespace engine
