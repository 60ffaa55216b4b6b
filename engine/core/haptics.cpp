/*
 * Passes vibration requests to the application while the switch is on, and supplies the desktop
 * service when the service table holds none.
 */
#include "engine/core/haptics.h"

#include "engine/core/engine.h"
#include "engine/core/service_table.h"

namespace engine {

DesktopHaptics::DesktopHaptics() {
  if (app().is_headless()) log_info("Haptics: no vibration device (headless); the switch is kept only");
}

void DesktopHaptics::Play() {
  if (active_) app().vibrate();
}

std::shared_ptr<IHaptics> haptics() {
  return service_table().get_or<IHaptics>([] { return std::make_shared<DesktopHaptics>(); });
}

}  // namespace engine
