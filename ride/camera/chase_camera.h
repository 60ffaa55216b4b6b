// A camera that follows the bike from behind and above, looking just over it,
// easing after the bike so bumps and turns do not shake the view. A stand-in
// for the rig's views on the test track. Main thread; moves in late_update,
// after the frame's physics has placed the bike.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"
#include "engine/ref.h"

namespace ride {

class ChaseCamera : public engine::Behaviour<ChaseCamera> {
 public:
  engine::Ref<engine::GameObject> target;  // what it follows (the bike)
  float distance = 6.0f;    // behind the target, metres
  float height = 2.6f;      // above it
  float lookHeight = 1.0f;  // the point looked at, above the target
  float followRate = 6.0f;  // per second: how fast it closes on its place

  void start() override;
  void late_update() override;
  // Puts the camera at its place behind the target at once.
  void Snap();

 private:
  glm::vec3 Place() const;
};

}  // namespace ride
