// The ride's camera rig: the object that follows the bike and carries the
// camera boom. A stand-in until the real rig: the follow target, the layout
// flags the rider's controls read, and a view counter. Main thread only.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace ride {

class CameraRig : public engine::Behaviour<CameraRig> {
 public:
  engine::Ref<engine::GameObject> followTarget;  // what the rig follows (the bike)
  bool landscapeMode = false;  // the screen is wider than tall
  bool guiLeftSide = false;    // in landscape, the steering slider is on the left half
  int currentView = 0;
  int viewCount = 6;
  void NextCameraAngle() { currentView = (currentView + 1) % viewCount; }
};

}  // namespace ride
