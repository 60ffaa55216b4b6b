// Turns an object (a sign, a waiting person's body) to face the rider when
// the rider comes within payAttentinoDist, about the vertical axis only.
// Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace ride {

class FacePlayer : public engine::Behaviour<FacePlayer> {
 public:
  float playerDist = 0;
  engine::Ref<engine::GameObject> looker;
  float payAttentinoDist = 10;
  engine::Ref<engine::GameObject> player;

  void update() override;
};

}  // namespace ride
