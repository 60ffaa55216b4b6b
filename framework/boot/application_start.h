// ApplicationStart: the hook that runs once per process before the first
// scene loads. It installs the message router's scene hooks, makes the
// remote values of an earlier run readable and starts GameServices; the
// Register... helpers are offered to later services. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/engine.h"
#include "framework/singletons/singleton.h"

namespace framework {

class ApplicationStart {
 public:
  // PostStorageNotices, RegisterSceneEvent, then RegisterServices; later
  // calls do nothing.
  static void OnStartBeforeSceneLoad();
  // Tells the player once when nothing of this run can be kept (a read-only
  // data folder) or the preferences cannot be written (a full disk).
  static void PostStorageNotices();
  // The router becomes a singleton of the service factory. Every scene
  // unload clears its handlers and resets the factory (the router stays
  // resolvable for the next scene).
  static void RegisterSceneEvent();
  // Reloads the remote keys (except on the first run after installing), then
  // RegisterService<GameServices>().
  static void RegisterServices();

  // The plain singleton of T, after its Init().
  template <class T>
  static T& RegisterService() {
    T& service = SingletonClass<T>::Instance();
    service.Init();
    return service;
  }
  // A new object named after T's full type name, surviving scene loads, with a T.
  template <class T>
  static T* RegisterMonoService() {
    const std::string name = full_type_name(typeid(T));
    engine::GameObject* g = name.empty() ? engine::create_object() : engine::create_object(name);
    engine::dont_destroy_on_load(*g);
    return g->add_component<T>();
  }
  // A new copy of the template at `path` (its T component), or null when the
  // resource or the component is missing.
  template <class T>
  static T* RegisterAssetService(std::string_view path) {
    engine::GameObject* original = engine::resources().load_template(path);
    if (!original) {
      engine::log_error(engine::cat("RegisterAssetService: no resource ", path));
      return nullptr;
    }
    engine::GameObject* copy = engine::instantiate(*original);
    return copy ? copy->get_component<T>() : nullptr;
  }
};

}  // namespace framework
