/*
 * Shows or hides a renderer from engine time alone, keeping no blink state.
 */
#include "puzzle/prototype/flashing.h"

#include <cmath>

#include "engine/core/engine.h"

namespace puzzle {

bool flashing::ShownAt(double time, float speed) {
  const double whole = std::floor(time * static_cast<double>(speed));
  // Time 1.7 at speed 2 gives 3.4, whole part 3, odd, so shown.
  return std::fmod(std::fabs(whole), 2.0) == 1.0;
}

void flashing::fixed_update() {
  if (engine::Component* r = _meshRend.get()) r->set_enabled(ShownAt(engine::time().time(), flashSpeed));
}

}  // namespace puzzle
