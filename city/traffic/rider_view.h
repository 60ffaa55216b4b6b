// What the traffic reads of the rider: where it is, how fast it goes and
// whether its controls are frozen (a cut scene, the end box). The rider's
// object carries the "Player" tag and a component implementing this; the
// ride (or the free camera's stand-in) provides it. Main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace city {

class RiderView {
 public:
  virtual ~RiderView() = default;
  virtual glm::vec3 RiderPosition() const = 0;
  virtual glm::vec3 RiderVelocity() const = 0;
  virtual bool FreezeControls() const = 0;
};

// The component of `g` implementing interface T, or null (no allocation).
template <class T>
T* FindInterface(const engine::GameObject* g) {
  if (!g) return nullptr;
  for (const auto& c : g->components())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// The same on `g` and its descendants, active or not.
template <class T>
T* FindInterfaceInChildren(const engine::GameObject* g) {
  if (!g) return nullptr;
  if (T* t = FindInterface<T>(g)) return t;
  const engine::Transform& tr = g->transform();
  for (int i = 0; i < tr.child_count(); ++i)
    if (T* t = FindInterfaceInChildren<T>(&tr.child(i)->game_object())) return t;
  return nullptr;
}

}  // namespace city
