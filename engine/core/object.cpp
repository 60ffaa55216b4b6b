/*
 * Works out world poses from local ones, edits the hierarchy and hands activation, reparenting and
 * timed calls to the current engine. Parents and children are held as handles and resolved at each
 * use, so the code checks for a null result before following one. World values are not stored:
 * reads climb the parent chain, while writes convert back through the parent and take a new change
 * stamp. Component's routines and delayed calls are filed under its own handle, by which they are
 * later cancelled.
 */
#include "engine/core/object.h"
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"

namespace engine {

// ---- GameObject ----
GameObject::GameObject(std::string n) : name(std::move(n)) {}
// Defined here because destroying components_ needs the complete Component, which the header
// defines only after GameObject.
GameObject::~GameObject() = default;

void GameObject::set_active(bool active) { Engine::current().objects().set_active(this, active); }

int GameObject::scene() const {
  const GameObject* g = this;
  while (GameObject* p = g->parent_object()) g = p;
  // Only the root's fields count; a child's own scene_ is not consulted.
  return g->is_template_ ? -1 : g->scene_;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  return Engine::current().objects().attach(this, std::move(c));
}

bool GameObject::component_dying(const Component* c) { return c->pending_destroy_; }

GameObject* GameObject::parent_object() const {
  if (transform_.parent_.is_null()) return nullptr;
  return static_cast<GameObject*>(detail::resolve_handle(transform_.parent_));
}

// An inactive starting object is skipped as well, unless include_inactive is set. The loop walks
// children_ directly, so fn must not add, remove or reorder children.
void GameObject::visit_hierarchy(bool include_inactive, const std::function<bool(const GameObject&)>& fn) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  if (!fn(*this)) return;
  bool stop = false;
  for (Handle h : transform_.children_) {
    auto* c = static_cast<GameObject*>(detail::resolve_handle(h));
    if (!c || stop) continue;
    c->visit_hierarchy(include_inactive, [&](const GameObject& g) {
      if (!fn(g)) {
        // A false result ends only the call that receives it, so each level notes it here to skip
        // its remaining siblings. The nested wrappers pass the stop up to the first caller.
        stop = true;
        return false;
      }
      return true;
    });
  }
}

// ---- Transform ----
Transform* Transform::parent() const {
  GameObject* p = owner_->parent_object();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::local_to_world() const {
  // Translate x rotate x scale, written out: the rotation's columns scaled and
  // the offset as the last column (the same numbers, without two products).
  glm::mat4 m = glm::mat4_cast(local_rotation_);
  m[0] *= local_scale_.x;
  m[1] *= local_scale_.y;
  m[2] *= local_scale_.z;
  m[3] = glm::vec4(local_position_, 1.0f);
  // The parent's matrix goes on the left: a child at local x = 1 under an unrotated parent at x =
  // 10 with scale 2 ends up at x = 12.
  if (const Transform* p = parent()) m = p->local_to_world() * m;
  return m;
}

glm::vec3 Transform::position() const {
  if (const Transform* p = parent()) return p->transform_point(local_position_);
  return local_position_;
}

void Transform::set_position(const glm::vec3& pos) {
  if (const Transform* p = parent()) {
    // Inverts the parent's whole matrix, which needs a nonzero scale on each axis all the way up
    // the chain.
    local_position_ = p->inverse_transform_point(pos);
  } else {
    local_position_ = pos;
  }
  touch();
}

glm::quat Transform::rotation() const {
  if (const Transform* p = parent()) return p->rotation() * local_rotation_;
  return local_rotation_;
}

void Transform::set_rotation(const glm::quat& q) {
  if (const Transform* p = parent()) {
    // World rotation is parent times local, so the local one is the parent's inverse times q.
    // Normalizing keeps rounding errors from building up over repeated calls.
    local_rotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
  } else {
    local_rotation_ = glm::normalize(q);
  }
  touch();
}

// Moving an ancestor stamps only that ancestor, so the whole chain is checked: if a parent moved
// at stamp 41, moved_since(40) is true for its children too.
bool Transform::moved_since(uint64_t stamp) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t->changed_at_ > stamp) return true;
  return false;
}

// Multiplies scales axis by axis and ignores rotations, so it is only approximate below a rotated
// child of an unevenly scaled parent.
glm::vec3 Transform::lossy_scale() const {
  if (const Transform* p = parent()) return p->lossy_scale() * local_scale_;
  return local_scale_;
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& up) {
  // A target at the object's own position gives the identity rotation, through look_rotation's
  // check for a short forward.
  set_rotation(look_rotation(target - position(), up));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  // The world pose must be read before the registry changes the parent, because these getters go
  // through the parent in force.
  const glm::vec3 pos = position();
  const glm::quat rot = rotation();
  const glm::vec3 scl = lossy_scale();
  Engine::current().objects().set_parent(owner_, parent ? &parent->game_object() : nullptr);
  if (keep_world) {
    set_position(pos);
    set_rotation(rot);
    const Transform* p = this->parent();
    const glm::vec3 ps = p ? p->lossy_scale() : glm::vec3(1);
    // Dividing by the new parent's scale keeps the world scale: 2 under a parent of 4 becomes 0.5.
    // On an axis where the parent's scale is 0, the old world scale is stored as is.
    local_scale_ = glm::vec3(ps.x != 0 ? scl.x / ps.x : scl.x, ps.y != 0 ? scl.y / ps.y : scl.y,
                             ps.z != 0 ? scl.z / ps.z : scl.z);
    touch();
  }
}

void Transform::set_parent(GameObject* parent, bool keep_world) {
  set_parent(parent ? &parent->transform() : nullptr, keep_world);
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  auto* g = static_cast<GameObject*>(detail::resolve_handle(children_[index]));
  return g ? &g->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Handle h : children_) {
    auto* g = static_cast<GameObject*>(detail::resolve_handle(h));
    if (!g || g->name != first) continue;
    if (slash == std::string_view::npos) return &g->transform();
    // A failed branch does not end the search, as siblings may share a name: "a/b" is still found
    // when only the second "a" has a "b".
    if (Transform* t = g->transform().find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

int Transform::sibling_index() const {
  const Transform* p = parent();
  if (!p) return 0;
  for (size_t i = 0; i < p->children_.size(); ++i)
    if (p->children_[i] == owner_->handle()) return static_cast<int>(i);
  return 0;
}

void Transform::set_sibling_index(int index) {
  Transform* p = parent();
  if (!p) return;
  auto& v = p->children_;
  const Handle me = owner_->handle();
  v.erase(std::remove(v.begin(), v.end(), me), v.end());
  // Clamped after the removal, so index counts places among the other siblings: in A, B, C, moving
  // A to 1 gives B, A, C.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, me);
}

void Transform::set_as_last_sibling() {
  // The count includes this object, so it is one too high once the object is taken out;
  // set_sibling_index clamps it to the end.
  if (Transform* p = parent()) set_sibling_index(static_cast<int>(p->children_.size()));
}

Transform* Transform::root() {
  Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::is_child_of(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

void Transform::detach_children() {
  // Iterates over a copy, since reparenting a child can change children_ during the loop. The cast
  // below picks between the two set_parent overloads, which a bare nullptr fits equally.
  const std::vector<Handle> kids = children_;
  for (Handle h : kids)
    if (auto* g = static_cast<GameObject*>(detail::resolve_handle(h))) g->transform().set_parent(static_cast<Transform*>(nullptr));
}

// ---- Component ----
void Component::set_enabled(bool on) { Engine::current().objects().set_enabled(this, on); }

uint64_t Component::start_routine(Routine routine) {
  // The 0 tells the caller that nothing was started; the routine is dropped, not kept for later.
  if (!owner_ || !owner_->active_in_hierarchy()) return 0;  // an inactive object cannot run routines
  scheduled_ = true;
  return Engine::current().routines().start(handle(), std::move(routine));
}

void Component::stop_routine(uint64_t id) { Engine::current().routines().stop(id); }
void Component::stop_all_routines() { Engine::current().routines().stop_owner(handle()); }

void Component::invoke(std::string n, float delay, std::function<void()> fn) {
  Engine& e = Engine::current();
  scheduled_ = true;
  // The due time is absolute: a delay of 2 at game time 12.5 is filed for 14.5. The rate of 0
  // marks a call that does not repeat. Unlike start_routine, this does not ask whether the object
  // is active.
  e.invokes().add(handle(), std::move(n), e.time().time() + delay, 0.0f, std::move(fn));
}

void Component::invoke_repeating(std::string n, float delay, float rate, std::function<void()> fn) {
  Engine& e = Engine::current();
  scheduled_ = true;
  e.invokes().add(handle(), std::move(n), e.time().time() + delay, rate, std::move(fn));
}

void Component::cancel_invoke(std::string_view n) { Engine::current().invokes().cancel(handle(), n); }
void Component::cancel_invoke() { Engine::current().invokes().cancel_owner(handle()); }
bool Component::is_invoking(std::string_view n) const { return Engine::current().invokes().is_invoking(handle(), n); }

}  // namespace engine
