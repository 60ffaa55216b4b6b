/*
 * Reports a wall touched by a stroke to the level that owns it, ignoring colliders that IsStroke
 * rejects.
 */
#include "puzzle/level_goals/wall.h"

#include "engine/physics2d/physics2d.h"
#include "puzzle/level_goals/level_manager.h"
#include "puzzle/level_goals/point.h"

namespace puzzle {

void Wall::on_trigger_enter_2d(engine::Collider2D& other) {
  if (!IsStroke(other)) return;
  if (LevelManager* lm = OwningLevel(game_object())) lm->CollisionWall(game_object());
}

}  // namespace puzzle
