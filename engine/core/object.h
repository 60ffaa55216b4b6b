// Game objects, their transform hierarchy and their components. Objects are
// owned by the engine's registry; everyone else holds an engine::Ref. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Component;
class GameObject;
class Registry;
class Collider2D;
struct Collision3D;
class Collider3D;

namespace detail {
// A component class as Behaviour knows it: the class and its direct base, up
// to Component. Looking a component up by type walks these few links instead
// of a dynamic_cast per component, which compares class names as strings and
// was most of the cost of building tens of thousands of objects.
struct ComponentType {
  const std::type_info* info;
  const ComponentType* base;  // nullptr at Component itself
  // False for a class Behaviour did not declare (a plain Component subclass
  // such as Collider3D): what lies above it is not known here.
  bool base_known;
  // For such a class: whether any class above it was declared through
  // Behaviour (if not, it is none of those).
  bool behaviour_above;
};

// The Behaviour that declared T, when T is its own Derived.
template <class T, class = void>
struct BehaviourBase {
  static constexpr bool known = false;
  using type = void;
};
template <class T>
struct BehaviourBase<T, std::enable_if_t<std::is_same_v<typename T::behaviour_self, T>>> {
  static constexpr bool known = true;
  using type = typename T::behaviour_base;
};

// Whether T has a Behaviour-declared class above it: its member
// behaviour_self then clashes with the probe's (ambiguous, so not found).
struct BehaviourSelfProbe {
  using behaviour_self = void;
};
template <class T>
struct BehaviourSelfProbed : T, BehaviourSelfProbe {};
template <class T>
constexpr bool has_behaviour_above() {
  if constexpr (std::is_final_v<T>) {
    return true;  // cannot be probed: assume there is one
  } else {
    return !requires { typename BehaviourSelfProbed<T>::behaviour_self; };
  }
}

template <class T>
constexpr ComponentType make_component_type();
template <class T>
inline constexpr ComponentType component_type_v = make_component_type<T>();
template <class T>
constexpr ComponentType make_component_type() {
  if constexpr (std::is_same_v<T, Component>) {
    return {&typeid(T), nullptr, true, false};
  } else if constexpr (BehaviourBase<T>::known) {
    return {&typeid(T), &component_type_v<typename BehaviourBase<T>::type>, true, true};
  } else {
    return {&typeid(T), nullptr, false, has_behaviour_above<T>()};
  }
}
}  // namespace detail

// Base of everything the registry owns and a Ref can point at.
class Object {
 public:
  virtual ~Object() = default;
  Handle handle() const { return handle_; }

 protected:
  Object() = default;
  // A copy is a new object: it gets its own handle from the registry.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }

 private:
  friend class Registry;
  Handle handle_;
};

// Position, rotation and scale relative to the parent, and the hierarchy.
// Rotations are quaternions; Euler angles are in degrees, applied Z, then X,
// then Y (roll, pitch, yaw), with +Y up and +Z forward (see engine/core/math.h).
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject& game_object() const { return *owner_; }

  glm::vec3 local_position() const { return local_position_; }
  void set_local_position(const glm::vec3& p) {
    local_position_ = p;
    touch();
  }
  glm::quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(const glm::quat& q) {
    local_rotation_ = glm::normalize(q);
    touch();
  }
  glm::vec3 local_scale() const { return local_scale_; }
  void set_local_scale(const glm::vec3& s) {
    local_scale_ = s;
    touch();
  }
  glm::vec3 local_euler_angles() const { return quat_to_euler(local_rotation_); }
  void set_local_euler_angles(const glm::vec3& deg) {
    local_rotation_ = euler_to_quat(deg);
    touch();
  }

  glm::vec3 position() const;
  void set_position(const glm::vec3& p);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& q);
  glm::vec3 euler_angles() const { return quat_to_euler(rotation()); }
  void set_euler_angles(const glm::vec3& deg) { set_rotation(euler_to_quat(deg)); }
  glm::vec3 lossy_scale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  glm::mat4 local_to_world() const;
  glm::mat4 world_to_local() const { return glm::inverse(local_to_world()); }
  glm::vec3 transform_point(const glm::vec3& p) const { return glm::vec3(local_to_world() * glm::vec4(p, 1)); }
  glm::vec3 inverse_transform_point(const glm::vec3& p) const { return glm::vec3(world_to_local() * glm::vec4(p, 1)); }
  glm::vec3 transform_direction(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 inverse_transform_direction(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

  void translate(const glm::vec3& delta_world) { set_position(position() + delta_world); }
  // Rotates by Euler degrees about the object's own axes.
  void rotate(const glm::vec3& euler_deg) { set_local_rotation(local_rotation_ * euler_to_quat(euler_deg)); }
  void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

  // Hierarchy. A null parent makes the object a root of its scene.
  Transform* parent() const;
  // keep_world: the world pose stays as it was (otherwise the local pose does).
  void set_parent(Transform* parent, bool keep_world = true);
  void set_parent(GameObject* parent, bool keep_world = true);
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  // Child by name, or by a path of names separated by '/'.
  Transform* find(std::string_view path) const;
  int sibling_index() const;
  void set_sibling_index(int index);
  void set_as_last_sibling();
  void set_as_first_sibling() { set_sibling_index(0); }
  Transform* root();
  bool is_child_of(const Transform* other) const;
  void detach_children();
  const std::vector<Handle>& child_handles() const { return children_; }

  // Change stamps, so a cache of world poses can tell what moved without
  // working the poses out: every change of a local pose or a parent takes a
  // new stamp from one rising count (main thread only). A world pose read
  // when the count stood at `stamp` still holds unless moved_since(stamp).
  static uint64_t stamp() { return stamps_; }
  bool moved_since(uint64_t stamp) const;

 private:
  void touch() { changed_at_ = ++stamps_; }
  inline static uint64_t stamps_ = 0;
  friend class Registry;
  friend class GameObject;
  GameObject* owner_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1, 0, 0, 0};
  glm::vec3 local_scale_{1.0f};
  Handle parent_;
  std::vector<Handle> children_;
  uint64_t changed_at_ = ++stamps_;  // a new transform is newer than any cached pose
};

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  bool compare_tag(std::string_view t) const { return tag == t; }
  // True once destroy() was asked for (the object goes at the end of the frame).
  bool is_destroying() const { return pending_destroy_; }
  // Scene the object belongs to (its root's); -1 for templates.
  int scene() const;

  template <class T, class... Args>
  T* add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <class T>
  T* get_component() const {
    for (auto& c : components_) {
      if (auto* t = component_cast<T>(c.get())) {
        if (!component_dying(c.get())) return t;
      }
    }
    return nullptr;
  }
  // Each live component of class T, in order, without building a list (for
  // code that runs every step).
  template <class T, class Fn>
  void for_each_component(Fn&& fn) const {
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !component_dying(c.get())) fn(t);
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !component_dying(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its children depth-first.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    T* found = nullptr;
    visit_hierarchy(include_inactive, [&](const GameObject& g) {
      if (!found) found = g.get_component<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    visit_hierarchy(include_inactive, [&](const GameObject& g) {
      for (T* t : g.get_components<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* get_component_in_parent() const {
    for (const GameObject* g = this; g; g = g->parent_object())
      if (T* t = g->get_component<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  GameObject* parent_object() const;

  // Calls fn(object) on this object and its descendants, depth-first, skipping
  // inactive branches unless include_inactive. fn returns false to stop.
  void visit_hierarchy(bool include_inactive, const std::function<bool(const GameObject&)>& fn) const;

  // Room for `n` components, for a maker that knows how many it will add.
  void reserve_components(size_t n) { components_.reserve(n); }

 private:
  friend class Registry;
  friend class Transform;
  Component* attach(std::unique_ptr<Component> c);
  static bool component_dying(const Component* c);

  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool pending_destroy_ = false;
  bool is_template_ = false;
  bool torn_down_ = false;  // its last hooks have run; its memory goes next
  bool persistent_ = false;  // survives scene loads (roots only)
  int scene_ = 0;
};

// Hook bits: which per-frame hooks a component type overrides, so the frame
// loop only visits components that have work to do.
enum HookBits : unsigned { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool is_active_and_enabled() const { return enabled_ && owner_ && owner_->active_in_hierarchy(); }

  template <class T>
  T* get_component() const { return owner_->get_component<T>(); }

  // Lifecycle hooks, called by the engine in this order: awake (once, when the
  // object is first active), on_enable, start (once, before the first update),
  // update / fixed_update / late_update, on_disable, on_destroy.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_application_pause(bool /*paused*/) {}
  virtual void on_application_quit() {}
  // Physics callbacks, delivered after the physics step.
  virtual void on_trigger_enter_2d(Collider2D& /*other*/) {}
  virtual void on_trigger_exit_2d(Collider2D& /*other*/) {}
  virtual void on_collision_enter(const Collision3D& /*collision*/) {}
  virtual void on_trigger_enter(Collider3D& /*other*/) {}
  virtual void on_trigger_stay(Collider3D& /*other*/) {}  // every step while inside
  virtual void on_trigger_exit(Collider3D& /*other*/) {}

  // Timed sequences bound to this component: they stop when its object is
  // deactivated or destroyed. Returns an id for stop_routine.
  uint64_t start_routine(Routine routine);
  void stop_routine(uint64_t id);
  void stop_all_routines();

  // Delayed calls by name (game time). A repeating call fires first after
  // `delay`, then every `rate` seconds.
  void invoke(std::string name, float delay, std::function<void()> fn);
  void invoke_repeating(std::string name, float delay, float rate, std::function<void()> fn);
  void cancel_invoke(std::string_view name);
  void cancel_invoke();
  bool is_invoking(std::string_view name) const;

  virtual std::unique_ptr<Component> clone_component() const = 0;
  unsigned hook_bits() const { return hook_bits_; }
  // The class this component is, as far as Behaviour recorded it; nullptr
  // when unknown (a class that derives from a Behaviour class without being
  // one itself), then lookups by type use dynamic_cast.
  const detail::ComponentType* component_type() const { return type_; }

 protected:
  Component() = default;
  Component(const Component& other)
      : Object(other), hook_bits_(other.hook_bits_), type_(other.type_), enabled_(other.enabled_) {}
  unsigned hook_bits_ = 0;
  const detail::ComponentType* type_ = nullptr;

 private:
  friend class Registry;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool pending_destroy_ = false;
  bool enable_called_ = false;  // on_enable ran without a matching on_disable
  // A routine or delayed call was started for it since its last stop: only
  // then must its end look through the schedulers.
  bool scheduled_ = false;
  // Its place in the registry's list of its class: which list (-1 until it
  // is first listed), whether among the enabled or the switched-off ones,
  // and where in that list; in_list_ false while it is in neither.
  bool in_list_ = false;
  bool ended_ = false;  // its last hooks have run
  bool dying() const { return pending_destroy_ || owner_->is_destroying(); }
  bool in_enabled_ = false;
  int32_t list_ = -1;
  uint32_t list_pos_ = 0;
};

namespace detail {
template <class D>
constexpr unsigned hook_bits_of() {
  unsigned bits = 0;
  if constexpr (!std::is_same_v<decltype(&D::update), void (Component::*)()>) bits |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&D::fixed_update), void (Component::*)()>) bits |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&D::late_update), void (Component::*)()>) bits |= kHookLateUpdate;
  return bits;
}
}  // namespace detail

// Base for concrete components: `class Foo : public engine::Behaviour<Foo>`.
// Gives the copy used by cloning, tells the loop which hooks Foo overrides,
// and gives Foo's place among the component classes for lookups by type.
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using behaviour_self = Derived;
  using behaviour_base = Base;

  Behaviour() {
    // Lookups by type rely on one Component inside each component.
    static_assert(std::is_convertible_v<Derived*, Component*>, "a component has exactly one Component base");
    this->hook_bits_ = detail::hook_bits_of<Derived>();
    this->type_ = &detail::component_type_v<Derived>;
  }
  Behaviour(const Behaviour& other) : Base(other) {
    this->hook_bits_ = detail::hook_bits_of<Derived>();
    this->type_ = &detail::component_type_v<Derived>;
  }
  std::unique_ptr<Component> clone_component() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// `c` as a T, or nullptr: what dynamic_cast<T*> gives, found through the
// class links Behaviour records where they answer, and by dynamic_cast where
// they do not (interfaces, classes Behaviour did not declare).
template <class T>
T* component_cast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (std::is_base_of_v<Component, T> && requires { static_cast<T*>(std::declval<Component*>()); }) {
    const detail::ComponentType* const target = &detail::component_type_v<T>;
    for (const detail::ComponentType* t = c->component_type(); t; t = t->base) {
      if (t == target) return static_cast<T*>(c);
      if (!t->base_known) {
        // Above a plain subclass of Component only a Behaviour-declared T
        // can be ruled out, and only when nothing above it is one.
        if (detail::BehaviourBase<T>::known && !t->behaviour_above) return nullptr;
        break;
      }
      if (!t->base) return nullptr;  // reached Component: not a T
    }
    return dynamic_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* component_cast(const Component* c) {
  return component_cast<T>(const_cast<Component*>(c));
}

}  // namespace engine
