/*
 * Owns the engine's objects in a table of slots and takes their components from waking to freeing.
 * A handle pairs a slot index with a generation; queues and sweep lists keep handles and resolve
 * them again before use, because hooks may destroy things. Activity flows from parents to children
 * and calls awake and on_enable, after which a component waits for run_start_pass; the update
 * sweeps skip it until its start has run. destroy() only marks and queues, and
 * process_pending_destroy does the work later.
 */
#include "engine/core/registry.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace detail {
constinit thread_local const CloneMap* active_clone_map = nullptr;

// Without a current engine the answer is null, so a Ref that outlives the engine reads as empty.
Object* resolve_handle(Handle h) {
  Engine* e = Engine::current_or_null();
  return e ? e->objects().resolve(h) : nullptr;
}
Handle handle_of(const Object* o) { return o->handle(); }
}  // namespace detail

Registry::Registry(Engine& engine) : engine_(engine) { slots_.resize(1); }

size_t Registry::next_query_id() {
  static size_t next = 0;
  return next++;
}

// Removes in constant time by moving the last entry into the gap, so list order is not kept.
// in_enabled_ tells which list holds c, since set_enabled has already changed enabled_ when it
// gets here.
void Registry::unlist(Component* c) {
  if (!c->in_list_) return;
  TypeList& l = type_lists_[static_cast<size_t>(c->list_)];
  std::vector<Component*>& v = c->in_enabled_ ? l.on : l.off;
  Component* last = v.back();
  v[c->list_pos_] = last;
  last->list_pos_ = c->list_pos_;
  v.pop_back();
  c->in_list_ = false;
}

// Has to run after a change to enabled_ or to any flag read by want. Lists go by exact runtime
// type, and the list's index is cached in c on first listing.
void Registry::sync_listing(Component* c) {
  const GameObject* g = c->owner_;
  // Components whose destruction is pending stay listed (they are still drawn
  // this frame); lookups skip them.
  const bool want = g && g->active_in_hierarchy_ && !g->is_template_ && !g->torn_down_ && !c->ended_;
  if (!want) {
    unlist(c);
    return;
  }
  if (c->in_list_ && c->in_enabled_ == c->enabled_) return;
  unlist(c);
  if (c->list_ < 0) {
    const std::type_index key(typeid(*c));
    auto it = list_of_type_.find(key);
    if (it == list_of_type_.end()) {
      it = list_of_type_.emplace(key, static_cast<uint32_t>(type_lists_.size())).first;
      type_lists_.emplace_back().info = &typeid(*c);
    }
    c->list_ = static_cast<int32_t>(it->second);
  }
  TypeList& l = type_lists_[static_cast<size_t>(c->list_)];
  std::vector<Component*>& v = c->enabled_ ? l.on : l.off;
  c->list_pos_ = static_cast<uint32_t>(v.size());
  c->in_enabled_ = c->enabled_;
  c->in_list_ = true;
  v.push_back(c);
}

static size_t place_in_owner(const Component* c) {
  const auto& v = c->game_object().components();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == c) return i;
  return v.size();
}

// Orders by the owner's slot, then by place among its components. Slots are reused, so this is not
// creation order.
bool Registry::scene_order_less(const Component* a, const Component* b) const {
  const uint32_t ga = a->game_object().handle().index, gb = b->game_object().handle().index;
  if (ga != gb) return ga < gb;
  return place_in_owner(a) < place_in_owner(b);
}

// Gives the order of scene_order_less, but looks up each place once, not at every comparison.
// Object slot 3, place 2 becomes the key 0x300000002. The scratch vector is a member, so calls
// must not overlap.
void Registry::sort_scene_order(std::vector<Component*>& v) const {
  if (v.size() < 2) return;
  std::vector<std::pair<uint64_t, Component*>>& keyed = order_scratch_;
  keyed.clear();
  for (Component* c : v)
    keyed.emplace_back((static_cast<uint64_t>(c->game_object().handle().index) << 32) | place_in_owner(c), c);
  std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (size_t i = 0; i < v.size(); ++i) v[i] = keyed[i].second;
}

size_t Registry::listed_count() const {
  size_t n = 0;
  for (const TypeList& l : type_lists_) n += l.on.size() + l.off.size();
  return n;
}

// Clearing still runs hooks and calls the engine's tweens, routines and invokes, so those must
// outlive the registry.
Registry::~Registry() { clear(); }

// Reuses the slot freed last, else grows the table, which may move every Slot: hold no reference
// into slots_ across this call. A null o reserves a handle that register_component fills in later.
Handle Registry::alloc(Object* o) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].ptr = o;
  Handle h{index, slots_[index].generation};
  if (o) o->handle_ = h;
  return h;
}

// The new generation makes old handles to this slot stale; a wrap to 0 becomes 1. The owned
// pointer is not touched, so the caller takes the object out first.
void Registry::free_slot(Handle h) {
  Slot& s = slots_[h.index];
  s.ptr = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  free_.push_back(h.index);
}

bool Registry::safe_call(const char* what, Component* c, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& ex) {
    log_error(cat("Exception in ", what, " of a component on '", c->game_object().name, "': ", ex.what()));
  } catch (...) {
    log_error(cat("Unknown exception in ", what, " of a component on '", c->game_object().name, "'"));
  }
  return false;
}

// A throwing hook is logged and the caller carries on as if it had returned, so one component
// cannot stop a sweep or leave an activation half done.
void Registry::call_hook(Component* c, void (Component::*hook)()) {
  try {
    (c->*hook)();
  } catch (const std::exception& ex) {
    log_error(cat("Exception in a component on '", c->game_object().name, "': ", ex.what()));
  } catch (...) {
    log_error(cat("Unknown exception in a component on '", c->game_object().name, "'"));
  }
}

GameObject* Registry::create(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(std::move(name));
  GameObject* g = owned.get();
  const Handle h = alloc(g);
  slots_[h.index].owned = std::move(owned);
  ++object_count_;
  g->scene_ = current_scene_;
  g->active_in_hierarchy_ = true;
  if (parent) set_parent(g, &parent->game_object());
  return g;
}

// Being inactive keeps hooks from running and components from being listed; persistent_ keeps
// unload_scene from taking it. clone copies neither is_template_ nor persistent_.
GameObject* Registry::create_template(std::string name) {
  GameObject* g = create(std::move(name));
  g->is_template_ = true;
  g->persistent_ = true;
  g->scene_ = -1;
  g->active_in_hierarchy_ = false;
  return g;
}

void Registry::register_component(Component* c, Handle h) {
  slots_[h.index].ptr = c;
  c->handle_ = h;
  // A class derived from a Behaviour class without being one carries its
  // base's type record; lookups of it must fall back to dynamic_cast.
  if (c->type_ && *c->type_->info != typeid(*c)) c->type_ = nullptr;
  const unsigned bits = c->hook_bits();
  if (bits & kHookUpdate) update_list_.push_back(h);
  if (bits & kHookFixedUpdate) fixed_list_.push_back(h);
  if (bits & kHookLateUpdate) late_list_.push_back(h);
}

Component* Registry::attach(GameObject* g, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = g;
  const Handle h = alloc(nullptr);
  register_component(raw, h);
  g->components_.push_back(std::move(c));
  sync_listing(raw);
  if (g->active_in_hierarchy_) {
    if (awake_suspended_ > 0) {
      awake_queue_.push_back(g->handle());
    } else {
      activate_components(g);
    }
  }
  return raw;
}

// May be called again for the same object: awoken_ and enable_called_ are set before their hooks,
// so a repeated or nested call skips what was done.
void Registry::activate_components(GameObject* g) {
  // Index loop: awake may add components to this object.
  for (size_t i = 0; i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    if (c->pending_destroy_) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      call_hook(c, &Component::awake);
      // The components not reached wake when the object becomes active again.
      if (!g->active_in_hierarchy_) return;  // awake turned the object off
    }
    if (c->enabled_ && !c->enable_called_) {
      c->enable_called_ = true;
      call_hook(c, &Component::on_enable);
      if (!c->started_) start_queue_.push_back(c->handle());
    }
  }
}

// on_disable runs only where on_enable did. Scheduled work stops for disabled components too,
// whereas set_enabled leaves it running.
void Registry::deactivate_components(GameObject* g) {
  for (size_t i = 0; i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    if (c->enable_called_) {
      c->enable_called_ = false;
      call_hook(c, &Component::on_disable);
    }
    stop_scheduled(c);
  }
}

void Registry::stop_scheduled(Component* c) {
  if (!c->scheduled_) return;
  c->scheduled_ = false;
  engine_.routines().stop_owner(c->handle());
  engine_.invokes().cancel_owner(c->handle());
}

// Suspensions nest, and only the last resume drains the queue. An object queued twice does no
// harm, as its components are already awake the second time.
void Registry::resume_awake() {
  if (awake_suspended_ == 0 || --awake_suspended_ > 0) return;
  // Wake in the order objects were queued; waking may queue more.
  while (!awake_queue_.empty()) {
    std::vector<Handle> queue;
    queue.swap(awake_queue_);
    for (Handle h : queue) {
      auto* g = static_cast<GameObject*>(resolve(h));
      if (g && g->active_in_hierarchy_) activate_components(g);
    }
  }
}

// Runs the hooks of g before those of its children. It stops where the value stays the same,
// because activity below depends on it. Children read the flag as it stands after g's hooks, so a
// hook that switches g back does not leave them out of step.
void Registry::refresh_active(GameObject* g) {
  GameObject* parent = g->parent_object();
  const bool parent_active = parent ? parent->active_in_hierarchy_ : !g->is_template_;
  const bool now = parent_active && g->active_self_;
  if (now == g->active_in_hierarchy_) return;
  g->active_in_hierarchy_ = now;
  sync_listing(g);
  if (now) {
    if (awake_suspended_ > 0) {
      awake_queue_.push_back(g->handle());
    } else {
      activate_components(g);
    }
  } else {
    deactivate_components(g);
  }
  // A copy (hooks may re-parent), in a list kept per depth so switching a
  // hierarchy off and on allocates nothing once warm.
  // (Indexed each time: a deeper level may grow the outer list.)
  const size_t depth = scratch_depth_;
  if (child_scratch_.size() <= depth) child_scratch_.resize(depth + 1);
  child_scratch_[depth].assign(g->transform_.children_.begin(), g->transform_.children_.end());
  ++scratch_depth_;
  for (size_t i = 0; i < child_scratch_[depth].size(); ++i)
    if (auto* c = static_cast<GameObject*>(resolve(child_scratch_[depth][i]))) refresh_active(c);
  --scratch_depth_;
}

// Under an inactive parent only active_self_ changes: switching the child on leaves now false, and
// its hooks wait until the parent is switched on.
void Registry::set_active(GameObject* g, bool active) {
  if (g->active_self_ == active) return;
  g->active_self_ = active;
  refresh_active(g);
}

void Registry::set_enabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  sync_listing(c);
  GameObject* g = c->owner_;
  if (!g || !g->active_in_hierarchy_ || !c->awoken_) return;
  if (on && !c->enable_called_) {
    c->enable_called_ = true;
    call_hook(c, &Component::on_enable);
    // Switching off and on before the first start queues the handle twice; run_start_pass skips
    // the second through started_.
    if (!c->started_) start_queue_.push_back(c->handle());
  } else if (!on && c->enable_called_) {
    c->enable_called_ = false;
    call_hook(c, &Component::on_disable);
  }
}

// A null parent makes child a root. A request that would form a cycle is ignored silently.
void Registry::set_parent(GameObject* child, GameObject* parent, int index) {
  // Refuse cycles: a parent may not be the child or inside it.
  for (GameObject* p = parent; p; p = p->parent_object())
    if (p == child) return;
  if (GameObject* old = child->parent_object()) {
    auto& v = old->transform_.children_;
    v.erase(std::remove(v.begin(), v.end(), child->handle()), v.end());
  }
  child->transform_.parent_ = parent ? parent->handle() : Handle{};
  child->transform_.touch();
  if (parent) {
    auto& v = parent->transform_.children_;
    // The index counts after child has left its old place: moving A to index 2 among A, B, C
    // leaves B, C, so 2 is past the end and A is appended.
    if (index < 0 || index >= static_cast<int>(v.size())) {
      v.push_back(child->handle());
    } else {
      v.insert(v.begin() + index, child->handle());
    }
    child->is_template_ = parent->is_template_;
  } else {
    child->is_template_ = false;
    child->scene_ = current_scene_;
  }
  // Needed even when activity stays the same: refresh_active then returns early, yet the template
  // flag may have changed.
  sync_listing(child);
  refresh_active(child);
}

// The flag goes on the root because unload_scene tests roots only.
void Registry::mark_persistent(GameObject* g) {
  GameObject* root = &g->transform().root()->game_object();
  root->persistent_ = true;
}

// Every handle is reserved before the first component is copied, so a component may refer to one
// that is copied later. Waking is suspended meanwhile, so no awake sees a half-built copy.
GameObject* Registry::clone(const GameObject& source, Transform* parent) {
  suspend_awake();
  detail::CloneMap map;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::vector<std::vector<Handle>> reserved;  // component handles per pair

  // Pass 1: the objects and their hierarchy, and handles for every component.
  std::function<GameObject*(const GameObject&, GameObject*)> copy_tree = [&](const GameObject& src,
                                                                              GameObject* new_parent) {
    auto owned = std::make_unique<GameObject>(src.name);
    GameObject* g = owned.get();
    const Handle h = alloc(g);
    slots_[h.index].owned = std::move(owned);
    ++object_count_;
    g->tag = src.tag;
    g->layer = src.layer;
    g->active_self_ = src.active_self_;
    // Stays false until the hierarchy is complete, so that refresh_active sees a change and queues
    // each active object for waking.
    g->active_in_hierarchy_ = false;
    g->scene_ = current_scene_;
    g->transform_.local_position_ = src.transform_.local_position_;
    g->transform_.local_rotation_ = src.transform_.local_rotation_;
    g->transform_.local_scale_ = src.transform_.local_scale_;
    g->transform_.touch();
    if (new_parent) {
      g->transform_.parent_ = new_parent->handle();
      new_parent->transform_.children_.push_back(h);
    }
    map[src.handle()] = h;
    pairs.emplace_back(&src, g);
    std::vector<Handle> comps;
    for (auto& c : src.components_) {
      if (c->pending_destroy_) continue;
      const Handle ch = alloc(nullptr);
      map[c->handle()] = ch;
      comps.push_back(ch);
    }
    // Pushed before descending into the children, so reserved[i] belongs to pairs[i].
    reserved.push_back(std::move(comps));
    for (Handle child : src.transform_.children_)
      if (auto* sc = static_cast<const GameObject*>(resolve(child))) copy_tree(*sc, g);
    return g;
  };
  GameObject* root = copy_tree(source, nullptr);

  // Pass 2: the components, copied with references re-pointed through the map.
  detail::active_clone_map = &map;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const GameObject* src = pairs[i].first;
    GameObject* dst = pairs[i].second;
    size_t k = 0;
    for (auto& c : src->components_) {
      // Must skip the same components as pass 1, or k would drift from the reserved handles.
      if (c->pending_destroy_) continue;
      std::unique_ptr<Component> copy;
      try {
        copy = c->clone_component();
      } catch (...) {
        detail::active_clone_map = nullptr;
        throw;
      }
      copy->owner_ = dst;
      register_component(copy.get(), reserved[i][k++]);
      dst->components_.push_back(std::move(copy));
    }
  }
  // Cleared before any hook can run: a Ref copied in awake has to keep its target.
  detail::active_clone_map = nullptr;

  if (parent) {
    set_parent(root, &parent->game_object());
  } else {
    refresh_active(root);
  }
  resume_awake();
  return root;
}

// Nothing is freed yet, so the object stays usable until process_pending_destroy; a second call is
// ignored.
void Registry::destroy(GameObject* g) {
  if (!g || g->pending_destroy_) return;
  g->pending_destroy_ = true;
  pending_destroy_.push_back(g->handle());
}

void Registry::destroy(Component* c) {
  if (!c || c->pending_destroy_) return;
  c->pending_destroy_ = true;
  pending_component_destroy_.push_back(c->handle());
}

// Runs the end hooks of g, then of its descendants, and frees nothing, so a hook can still reach
// the rest of the hierarchy. torn_down_ is set first to take the components off the lookup lists.
void Registry::teardown(GameObject* g, std::vector<GameObject*>& freed) {
  g->pending_destroy_ = true;
  g->torn_down_ = true;
  sync_listing(g);
  for (auto& up : g->components_) end_component(up.get());
  engine_.tweens().cancel_target(g->handle());
  freed.push_back(g);
  // Copied, as hooks may change the child list during the walk.
  const std::vector<Handle> children = g->transform_.children_;
  for (Handle ch : children)
    if (auto* c = static_cast<GameObject*>(resolve(ch))) teardown(c, freed);
}

// Unlinks g so that its parent keeps no handle to a freed child, runs all hooks through teardown,
// and only then frees memory.
void Registry::destroy_immediate(GameObject* g) {
  if (!g || !resolve(g->handle())) return;
  if (GameObject* old = g->parent_object()) {
    auto& v = old->transform_.children_;
    v.erase(std::remove(v.begin(), v.end(), g->handle()), v.end());
    g->transform_.parent_ = {};
    g->transform_.touch();
  }
  std::vector<GameObject*> freed;
  teardown(g, freed);
  // Hooks have all run; now the memory goes, components first. The free
  // list grows once, not step by step while a city's worth of memory is
  // being handed back (each regrowth makes the allocator sweep it all).
  size_t slots = freed.size();
  for (GameObject* o : freed) slots += o->components_.size();
  free_.reserve(free_.size() + slots);
  for (GameObject* o : freed) {
    // Freed before the components are destroyed: their handles are stale when the destructors run,
    // while those of the objects still resolve.
    for (auto& c : o->components_) free_slot(c->handle());
    o->components_.clear();
  }
  for (GameObject* o : freed) {
    const Handle h = o->handle();
    std::unique_ptr<GameObject> owned = std::move(slots_[h.index].owned);
    free_slot(h);
    --object_count_;
  }
  lists_dirty_ = true;
}

// Mirrors what was called before: on_disable only after on_enable, on_destroy only after awake.
// Scheduled work stops last, to catch what these hooks scheduled.
void Registry::end_component(Component* c) {
  if (c->enable_called_) {
    c->enable_called_ = false;
    call_hook(c, &Component::on_disable);
  }
  if (c->awoken_) call_hook(c, &Component::on_destroy);
  stop_scheduled(c);
}

void Registry::destroy_component_now(Component* c) {
  // Set before the hooks, so that sync_listing will not list c again if a hook toggles it.
  c->ended_ = true;
  unlist(c);
  end_component(c);
  GameObject* g = c->owner_;
  const Handle h = c->handle();
  auto& v = g->components_;
  // Searched after the hooks, which may have changed the vector. doomed keeps c alive until its
  // slot is free.
  auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
  std::unique_ptr<Component> doomed;
  if (it != v.end()) {
    doomed = std::move(*it);
    v.erase(it);
  }
  free_slot(h);
  lists_dirty_ = true;
}

// Repeats until both queues are empty, since hooks may destroy more; swapping the queues out lets
// them append meanwhile. Entries that already went with their owner no longer resolve and are
// skipped. Returns whether anything was destroyed.
bool Registry::process_pending_destroy() {
  bool any = false;
  while (!pending_destroy_.empty() || !pending_component_destroy_.empty()) {
    std::vector<Handle> comps;
    comps.swap(pending_component_destroy_);
    for (Handle h : comps)
      if (auto* c = static_cast<Component*>(resolve(h))) {
        destroy_component_now(c);
        any = true;
      }
    std::vector<Handle> objs;
    objs.swap(pending_destroy_);
    for (Handle h : objs)
      if (auto* g = static_cast<GameObject*>(resolve(h))) {
        destroy_immediate(g);
        any = true;
      }
  }
  // One pass per list after all the destruction replaces a search for each component, and keeps
  // the order of the rest.
  if (lists_dirty_) {
    auto prune = [this](std::vector<Handle>& list) {
      list.erase(std::remove_if(list.begin(), list.end(), [this](Handle h) { return resolve(h) == nullptr; }),
                 list.end());
    };
    prune(update_list_);
    prune(fixed_list_);
    prune(late_list_);
    prune(start_queue_);
    lists_dirty_ = false;
  }
  return any;
}

// If A is inactive and B's start creates an active C, the first round leaves C, A in the queue. C
// can start, so a second round runs it, and A alone goes back to waiting.
void Registry::run_start_pass() {
  // Start runs once, before the first update, for every enabled component of
  // an active object; components that are not active yet stay queued.
  // The lists are members, swapped rather than made: components of inactive
  // objects wait here frame after frame.
  while (!start_queue_.empty()) {
    std::vector<Handle>& queue = start_work_;
    std::vector<Handle>& later = start_later_;
    queue.clear();
    later.clear();
    queue.swap(start_queue_);
    for (Handle h : queue) {
      auto* c = static_cast<Component*>(resolve(h));
      if (!c || c->started_) continue;
      if (!c->is_active_and_enabled()) {
        later.push_back(h);
        continue;
      }
      c->started_ = true;
      call_hook(c, &Component::start);
    }
    if (start_queue_.empty()) {
      start_queue_.swap(later);
      break;
    }
    start_queue_.insert(start_queue_.end(), later.begin(), later.end());
    // Components created by start() are started in this same pass.
    bool any_new = false;
    for (Handle h : start_queue_) {
      auto* c = static_cast<Component*>(resolve(h));
      if (c && !c->started_ && c->is_active_and_enabled()) any_new = true;
    }
    if (!any_new) break;
  }
}

// Goes by index because hooks may append and move the storage. Dead handles are skipped and left
// for process_pending_destroy to prune.
void Registry::run_list(std::vector<Handle>& list, void (Component::*hook)()) {
  const size_t n = list.size();  // components added during the sweep wait a frame
  for (size_t i = 0; i < n; ++i) {
    auto* c = static_cast<Component*>(resolve(list[i]));
    if (!c) {
      lists_dirty_ = true;
      continue;
    }
    if (c->started_ && !c->pending_destroy_ && c->is_active_and_enabled()) call_hook(c, hook);
  }
}

void Registry::run_update() { run_list(update_list_, &Component::update); }
void Registry::run_fixed_update() { run_list(fixed_list_, &Component::fixed_update); }
void Registry::run_late_update() { run_list(late_list_, &Component::late_update); }

// Targets are collected first because fn may create objects and move slots_. One destroyed
// meanwhile is skipped; one disabled meanwhile is still called.
void Registry::broadcast(const std::function<void(Component&)>& fn) {
  std::vector<Handle> targets;
  for (const Slot& s : slots_) {
    if (!s.owned || s.owned->is_template_ || !s.owned->active_in_hierarchy_) continue;
    for (auto& c : s.owned->components_)
      if (c->awoken_ && c->enabled_) targets.push_back(c->handle());
  }
  for (Handle h : targets)
    if (auto* c = static_cast<Component*>(resolve(h))) safe_call("a broadcast", c, [&] { fn(*c); });
}

// Children go with their root, whatever scene they carry. The final call deals with what the hooks
// queued for destruction.
void Registry::unload_scene(int scene) {
  std::vector<Handle> roots;
  for (const Slot& s : slots_) {
    if (!s.owned) continue;
    GameObject* g = s.owned.get();
    if (g->transform_.parent_.is_null() && !g->persistent_ && g->scene_ == scene) roots.push_back(g->handle());
  }
  for (Handle h : roots)
    if (auto* g = static_cast<GameObject*>(resolve(h))) destroy_immediate(g);
  process_pending_destroy();
}

// Takes templates and persistent objects too, and runs their end hooks where awake or on_enable
// had run.
void Registry::clear() {
  std::vector<Handle> roots;
  for (const Slot& s : slots_)
    if (s.owned && s.owned->transform_.parent_.is_null()) roots.push_back(s.owned->handle());
  for (Handle h : roots)
    if (auto* g = static_cast<GameObject*>(resolve(h))) destroy_immediate(g);
  pending_destroy_.clear();
  pending_component_destroy_.clear();
  update_list_.clear();
  fixed_list_.clear();
  late_list_.clear();
  start_queue_.clear();
}

// Walks slots_ directly, so fn must not create objects: growing the table would invalidate the
// loop. Inactive objects are included.
void Registry::for_each_object(const std::function<void(GameObject&)>& fn) const {
  for (const Slot& s : slots_)
    if (s.owned && !s.owned->is_template_) fn(*s.owned);
}

// A plain name matches at any depth, a path only from a root. For "city/park/bench", park/bench is
// looked up below the root city; if that fails, the search goes on to the next root named city.
// The first match in slot order wins.
GameObject* Registry::find(std::string_view name_or_path) const {
  // "a/b/c": a root named a, then children by name.
  const size_t slash = name_or_path.find('/');
  const std::string_view first = name_or_path.substr(0, slash);
  for (const Slot& s : slots_) {
    GameObject* g = s.owned.get();
    if (!g || g->is_template_ || !g->active_in_hierarchy_ || g->pending_destroy_) continue;
    if (slash == std::string_view::npos) {
      if (g->name == name_or_path) return g;
    } else if (g->name == first && g->transform_.parent_.is_null()) {
      if (Transform* t = g->transform_.find(name_or_path.substr(slash + 1))) {
        if (t->game_object().active_in_hierarchy()) return &t->game_object();
      }
    }
  }
  return nullptr;
}

// Returns the first match in slot order, which need not be the oldest object, since slots are
// reused.
GameObject* Registry::find_with_tag(std::string_view tag) const {
  for (const Slot& s : slots_) {
    GameObject* g = s.owned.get();
    if (g && !g->is_template_ && g->active_in_hierarchy_ && !g->pending_destroy_ && g->tag == tag) return g;
  }
  return nullptr;
}

std::vector<GameObject*> Registry::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const Slot& s : slots_) {
    GameObject* g = s.owned.get();
    if (g && !g->is_template_ && g->active_in_hierarchy_ && !g->pending_destroy_ && g->tag == tag) out.push_back(g);
  }
  return out;
}

}  // namespace engine
