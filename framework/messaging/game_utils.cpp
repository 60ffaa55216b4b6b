/*
 * Keeps no state of its own: the service factory lives in the current engine's store, and the
 * message router is resolved from that factory at each call.
 */
#include "framework/messaging/game_utils.h"

#include "engine/core/engine.h"

namespace framework {

namespace {
struct FactorySlot {
  ServiceFactory factory;
};
}  // namespace

ServiceFactory& GameUtils::Factory() { return engine::Engine::current().store().get<FactorySlot>().factory; }

std::shared_ptr<MessageRouter> GameUtils::Router() {
  ServiceFactory& f = Factory();
  std::shared_ptr<MessageRouter> router = f.Resolve<MessageRouter>();
  if (!router) {
    router = std::make_shared<MessageRouter>();
    // Registered so later calls share this router and its handlers until the factory is reset.
    f.RegisterSingleton(router);
  }
  return router;
}

}  // namespace framework
