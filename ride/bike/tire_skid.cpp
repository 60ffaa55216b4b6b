/*
 * Resets a trail's lifetime when its component is enabled and lengthens it each frame afterwards.
 * Both components share the two helpers and differ only in rate and bound.
 */
#include "ride/bike/tire_skid.h"

#include "engine/engine.h"
#include "engine/math.h"

namespace ride {

namespace {
void wake(engine::Ref<TrailEffect>& trail, float& wake_time) {
  if (TrailEffect* t = trail.get()) t->time = 0;
  wake_time = static_cast<float>(engine::time().time());
}
void grow(engine::Ref<TrailEffect>& trail, float wake_time, float factor, float bound) {
  TrailEffect* t = trail.get();
  if (!t) return;
  // At 1.05 per second a skid reaches 5 s about 4.8 s after the quarter-second wait.
  if (engine::time().time() - wake_time > 0.25 && t->time < bound)
    t->time = engine::clamp(t->time + engine::time().delta_time() * factor, 0.0f, bound);
}
}  // namespace

void TireSkid::on_enable() { wake(trail, wakeTime); }
void TireSkid::update() { grow(trail, wakeTime, 1.05f, 5.0f); }
void TrailLength::on_enable() { wake(trail, wakeTime); }
void TrailLength::update() { grow(trail, wakeTime, 0.9f, static_cast<float>(finalLength)); }

}  // namespace ride
