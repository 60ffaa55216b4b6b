// EffectCoin: a coin picture that shows, flies one or two legs and hides
// again. Positions are world points, or canvas reference pixels of the parent
// rect for an interface object. Main thread only.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace progress {

class EffectCoin : public engine::Behaviour<EffectCoin> {
 public:
  static constexpr float kSingleLegSeconds = 0.5f;
  static constexpr float kFirstLegSeconds = 0.6f;
  static constexpr float kSecondLegSeconds = 0.4f;

  // One leg straight to posEnd.
  void SetUp(glm::vec3 posEnd);
  // Two legs: to posMid, then to posEnd.
  void SetUp(glm::vec3 posMid, glm::vec3 posEnd);
  // The in-level form: the same two legs.
  void SetUpInGame(glm::vec3 posMid, glm::vec3 posEnd);

 private:
  // Moves to `to` in `seconds` with the default ease, then runs `then`.
  void Leg(glm::vec3 to, float seconds, std::function<void()> then);
};

}  // namespace progress
