// The two singleton patterns of the game. Singleton<T> is a scene component
// reached through T::Instance(); SingletonClass<T> a plain object. Both keep
// their instance in the engine's process store, so a new engine starts clean.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/engine.h"

namespace framework {

// Readable type name without namespaces: "puzzle::GamePlayManager" -> "GamePlayManager".
std::string short_type_name(const std::type_info& type);
// Readable type name with its namespaces: "puzzle::GamePlayManager".
std::string full_type_name(const std::type_info& type);

template <class T>
class Singleton {
 public:
  // The cached instance if it still exists; else one found in the loaded
  // scenes; else a new object named "<T> (Singleton)" that survives scene loads.
  static T* Instance() {
    auto& slot = engine::Engine::current().store().get<Slot>();
    if (T* cached = slot.ref.get()) return cached;
    if (T* found = engine::find_object_of_type<T>()) {
      slot.ref = found;
      return found;
    }
    engine::GameObject* g = engine::create_object(short_type_name(typeid(T)) + " (Singleton)");
    T* made = g->add_component<T>();
    engine::dont_destroy_on_load(*g);
    slot.ref = made;
    return made;
  }
  // The instance only if one exists now (no search, no creation).
  static T* Existing() {
    engine::Engine* e = engine::Engine::current_or_null();
    if (!e) return nullptr;
    Slot* slot = e->store().find<Slot>();
    return slot ? slot->ref.get() : nullptr;
  }
  // Components call this from awake() so Instance() finds them at once.
  static void Register(T* self) { engine::Engine::current().store().get<Slot>().ref = self; }

 private:
  struct Slot {
    engine::Ref<T> ref;
  };
};

template <class T>
class SingletonClass {
 public:
  // Made once with T's parameterless constructor, never replaced.
  static T& Instance() { return engine::Engine::current().store().get<T>(); }
};

}  // namespace framework
