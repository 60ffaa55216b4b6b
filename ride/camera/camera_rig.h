// The ride's camera rig: the object that follows the bike and carries the
// camera boom. For now only the rig object itself, which the city maker turns
// toward the first destination. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class CameraRig : public engine::Behaviour<CameraRig> {
 public:
  engine::Ref<engine::GameObject> followTarget;  // what the rig follows (the bike)
};
