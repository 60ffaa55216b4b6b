/*
 * Both buttons count from the open scene's number, not the stored one, and leave range checks to
 * OpenPrototypeLevel.
 */
#include "puzzle/prototype/nextlevel.h"

#include "puzzle/prototype/prototype_scenes.h"

namespace puzzle {

void NEXTlevel::nextlevel() { OpenPrototypeLevel(OpenPrototypeScene() + 1); }

void NEXTlevel::restart() { OpenPrototypeLevel(OpenPrototypeScene()); }

}  // namespace puzzle
