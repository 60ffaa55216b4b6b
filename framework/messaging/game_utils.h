// GameUtils: raise, add and remove handlers of typed messages on the message
// router, resolved from the service factory at every call. Handlers live at
// most until the next scene unload. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "framework/messaging/message_router.h"
#include "framework/messaging/service_factory.h"
#include "framework/reactive/subject.h"

namespace framework {

class GameUtils {
 public:
  // The process's service factory (the router is registered in it at boot).
  static ServiceFactory& Factory();
  // The router the factory resolves; registered on first use if the boot has
  // not done it (tools and tests that skip the boot).
  static std::shared_ptr<MessageRouter> Router();

  template <class T>
  static void RaiseMessage(const T& msg) {
    auto router = Router();  // held: a handler may load a scene and reset the factory
    router->RaiseMessage(msg);
  }
  template <class T>
  static HandlerId AddHandler(std::function<void(const T&)> handler) {
    return Router()->template AddHandler<T>(std::move(handler));
  }
  template <class T>
  static void RemoveHandler(HandlerId id) {
    Router()->template RemoveHandler<T>(id);
  }
  // Subscribing adds a handler; disposing of the subscription removes it.
  template <class T>
  static Observable<T> AsObservable() {
    return Observable<T>([](std::function<void(const T&)> h) {
      const HandlerId id = AddHandler<T>(std::move(h));
      return Subscription([id] { RemoveHandler<T>(id); });
    });
  }
};

}  // namespace framework
