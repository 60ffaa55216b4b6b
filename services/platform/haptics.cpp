/*
 * Passes a vibration request on to the application, but only while the switch active_ is on.
 */
#include "services/platform/haptics.h"

#include "engine/engine.h"

namespace services {

DesktopHaptics::DesktopHaptics() {
  if (engine::app().is_headless()) engine::log_info("Haptics: no vibration device (headless); the switch is kept only");
}

void DesktopHaptics::Play() {
  if (active_) engine::app().vibrate();
}

}  // namespace services
