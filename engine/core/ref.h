// Weak references to engine objects. A Ref reads as empty once its object is
// destroyed. Copying a Ref while a hierarchy is being cloned re-points it at
// the copy when it pointed inside the cloned hierarchy.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <unordered_map>

#include "engine/core/handle.h"

namespace engine {

class Object;

namespace detail {
// Looks a handle up in the current engine's registry (nullptr when stale).
Object* resolve_handle(Handle h);
// While a clone is in progress: old handle -> handle of the copy.
using CloneMap = std::unordered_map<Handle, Handle, HandleHash>;
// constinit: no dynamic initialisation, so every use reads the variable directly
// (without it, sanitised builds flag the access through the TLS wrapper).
extern thread_local constinit const CloneMap* active_clone_map;
inline Handle remap_for_clone(Handle h) {
  if (active_clone_map == nullptr || h.is_null()) return h;
  auto it = active_clone_map->find(h);
  return it == active_clone_map->end() ? h : it->second;
}
Handle handle_of(const Object* o);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* object) : handle_(object ? detail::handle_of(object) : Handle{}) {}
  Ref(const Ref& other) : handle_(detail::remap_for_clone(other.handle_)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : handle_(detail::remap_for_clone(other.handle())) {}
  Ref& operator=(const Ref& other) {
    handle_ = other.handle_;
    return *this;
  }
  Ref& operator=(const T* object) {
    handle_ = object ? detail::handle_of(object) : Handle{};
    return *this;
  }

  // The object, or nullptr once it has been destroyed.
  T* get() const {
    if (handle_.is_null()) return nullptr;
    return static_cast<T*>(detail::resolve_handle(handle_));
  }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty engine::Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  Handle handle_;
};

}  // namespace engine
