// Delivers one physics callback (trigger or collision) to every enabled
// component of an object. Used by both physics worlds after their step, on
// the main thread; a throwing handler is logged and the others still run.
#pragma once

#include <exception>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

// Callbacks may destroy things, so components are looked up by handle one at
// a time. `what` names the kind of callback in the error line.
template <class Fn>
void deliver_to_components(GameObject& to, std::string_view what, Fn&& fn) {
  std::vector<Handle> comps;
  comps.reserve(to.components().size());
  for (auto& c : to.components()) comps.push_back(c->handle());
  Registry& reg = Engine::current().objects();
  for (Handle h : comps) {
    auto* c = static_cast<Component*>(reg.resolve(h));
    if (!c || !c->enabled()) continue;
    try {
      fn(*c);
    } catch (const std::exception& ex) {
      log_error(cat("Exception in a ", what, " callback on '", to.name, "': ", ex.what()));
    } catch (...) {
      log_error(cat("Unknown exception in a ", what, " callback on '", to.name, "'"));
    }
  }
}

}  // namespace engine
