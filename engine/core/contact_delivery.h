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
  // Most objects have a few components: their handles go on the stack, so a
  // callback every step allocates nothing.
  constexpr size_t kInline = 16;
  Handle inline_comps[kInline];
  std::vector<Handle> many;
  const size_t n = to.components().size();
  Handle* comps = inline_comps;
  if (n > kInline) {
    many.resize(n);
    comps = many.data();
  }
  size_t i = 0;
  for (auto& c : to.components()) comps[i++] = c->handle();
  Registry& reg = Engine::current().objects();
  for (size_t k = 0; k < n; ++k) {
    const Handle h = comps[k];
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
