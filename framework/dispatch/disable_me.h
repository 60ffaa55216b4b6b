// DisableMe: hides its object (or hands it back to its pool) `time` seconds
// of game time after each time it is enabled. Main thread only.
#pragma once

#include <functional>

#include "engine/core/object.h"

namespace framework {

class DisableMe : public engine::Behaviour<DisableMe> {
 public:
  float time = 1.0f;  // seconds of game time
  bool isPool = false;  // hand the object back to its pool instead of hiding it
  // How the owning pool takes the object back; without one the object is hidden.
  std::function<void(engine::GameObject&)> returnToPool;

  void on_enable() override;

 private:
  void Hide();
};

}  // namespace framework
