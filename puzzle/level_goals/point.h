// Point: one hint point of a level. It counts the first time a stroke (a
// collider tagged "line" or "Eraser") enters it, once per stroke, and plays
// its "PointAnimation" state when the hint is shown. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "puzzle/level_goals/point_animator.h"

namespace engine {
class Collider2D;
}

namespace puzzle {

class LevelManager;

class Point : public engine::Behaviour<Point> {
 public:
  engine::Ref<PointAnimator> anim;  // taken at start
  bool isDone = false;              // passed in the current stroke

  void start() override;
  void on_trigger_enter_2d(engine::Collider2D& other) override;
  // PlayAnim first after `time` seconds, then every `timeloop` seconds.
  void CallAnim(float time, float timeloop);
  void PlayAnim();
};

// Whether a collider belongs to a stroke: the drawn line or the eraser.
bool IsStroke(const engine::Collider2D& c);
// The level a point or wall belongs to: its own ancestor, else the one on screen.
LevelManager* OwningLevel(const engine::GameObject& g);

}  // namespace puzzle
