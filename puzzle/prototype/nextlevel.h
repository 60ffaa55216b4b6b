// NEXTlevel: the prototype level's Next and Restart buttons. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

class NEXTlevel : public engine::Behaviour<NEXTlevel> {
 public:
  void nextlevel();
  void restart();
};

}  // namespace puzzle
