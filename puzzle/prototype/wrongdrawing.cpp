/*
 * Tells the scene's checker, if one is found, that a collider tagged "line" entered this area.
 */
#include "puzzle/prototype/wrongdrawing.h"

#include "engine/physics2d/physics2d.h"
#include "puzzle/prototype/checker.h"

namespace puzzle {

void wrongdrawing::on_trigger_enter_2d(engine::Collider2D& other) {
  if (!other.game_object().compare_tag("line")) return;
  if (checker* c = checker::Find()) c->wrongdrawing();
}

}  // namespace puzzle
