/*
 * Reads the stored level number, 1 by default, logs it and passes it to OpenPrototypeLevel.
 */
#include "puzzle/prototype/levelloadder.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "puzzle/prototype/prototype_scenes.h"

namespace puzzle {

void levelloadder::start() {
  const int level = engine::prefs().get_int(kPrototypeLevelKey, 1);
  engine::log_info(std::to_string(level));
  OpenPrototypeLevel(level);
}

}  // namespace puzzle
