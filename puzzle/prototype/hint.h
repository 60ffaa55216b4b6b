// hint: the hint marks of a prototype level, hidden when it starts, shown by
// the hint button and hidden again when the level is solved. Main thread only.
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace puzzle {

class hint : public engine::Behaviour<hint> {
 public:
  std::vector<engine::Ref<engine::GameObject>> points;  // the marks
  bool onoroff = false;                                 // marks shown

  void start() override;
  void hinton();
  void turnoffagain();
};

}  // namespace puzzle
