/*
 * Each piece's physics step copies the day cycle's lamp state onto its street lights, at most once
 * per interval; outer pieces are left alone.
 */
#include "city/traffic/traffic_node.h"

#include "city/sky/time_of_day.h"
#include "engine/core/engine.h"

namespace city {

void TrafficNode::fixed_update() {
  engine::GameObject* lights = streetLights.get();
  if (!lights || isOuterCell) return;
  const float now = static_cast<float>(engine::time().time());
  if (now - lastCheckLights <= static_cast<float>(checkLightInterval)) return;
  lastCheckLights = now;
  const TimeOfDay* tod = _tod.get();
  const bool on = tod && tod->lightState;
  // Without a day cycle the lights go off.
  if (lights->active_self() != on) lights->set_active(on);
}

}  // namespace city
