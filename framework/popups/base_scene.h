// BaseScene: the scene's answer to the back key when no box is open. Each
// scene puts one derived component in its data. Main thread only.
#pragma once

#include "engine/core/object.h"

namespace framework {

class BaseScene : public engine::Component {
 public:
  virtual void OnEscapeWhenStackBoxEmpty() {}
};

}  // namespace framework
