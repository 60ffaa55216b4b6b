// checker: the judge of a prototype level, on the object named "checker".
// Check points and forbidden areas report to it while a line is drawn; when
// the finger goes up an exact count of passed points solves the level (the
// solved picture, stars and Next show, the next scene number is stored),
// anything else starts the count over. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class checker : public engine::Behaviour<checker> {
 public:
  int totalpoint = 0;
  int presentcount = 0;
  engine::Ref<engine::GameObject> first;   // unsolved picture
  engine::Ref<engine::GameObject> second;  // solved picture
  engine::Ref<engine::GameObject> stars;
  engine::Ref<engine::GameObject> hintbutton;
  engine::Ref<engine::GameObject> nextlevelbutton;

  // The judge of the open scene (the object named "checker"), or nullptr.
  static checker* Find();

  void start() override;
  void update() override;
  void counter();
  void wrongdrawing();

 private:
  // A forbidden area was touched in this stroke. The -10 alone would let a
  // stroke that goes on through ten more points come back to an exact count.
  bool spoiled_ = false;
};

}  // namespace puzzle
