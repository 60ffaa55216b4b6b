// levelloadder: the prototype's first scene. When it starts it opens the
// level scene whose number is stored under "level" (1 at first). Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class levelloadder : public engine::Behaviour<levelloadder> {
 public:
  void start() override;
};

}  // namespace puzzle
