// levelnumber: the prototype level's title; when it starts its label shows
// the level word and the number of the open scene. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace puzzle {

class levelnumber : public engine::Behaviour<levelnumber> {
 public:
  engine::Ref<engine::UIText> level;
  int levelnum = 0;

  void start() override;
};

}  // namespace puzzle
