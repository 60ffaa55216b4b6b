/*
 * The number is parsed from the active scene's name, so outside the prototype the label ends in
 * -1.
 */
#include "puzzle/prototype/levelnumber.h"

#include "framework/localization/localization.h"
#include "puzzle/prototype/prototype_scenes.h"

namespace puzzle {

void levelnumber::start() {
  levelnum = OpenPrototypeScene();
  if (engine::UIText* t = level.get()) t->text = framework::tr("Prototype_Level") + " " + std::to_string(levelnum);
}

}  // namespace puzzle
