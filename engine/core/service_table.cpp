/*
 * Looks up the current engine's service table, and installs a DesktopUnbiasedClock when the table
 * can supply no clock.
 */
#include "engine/core/service_table.h"

#include "engine/core/engine.h"
#include "engine/core/unbiased_clock.h"

namespace engine {

ServiceTable& service_table() { return Engine::current().store().get<ServiceTable>(); }

std::shared_ptr<IUnbiasedClock> unbiased_clock() {
  return service_table().get_or<IUnbiasedClock>([] { return std::make_shared<DesktopUnbiasedClock>(); });
}

}  // namespace engine
