// What a struck character offers the traffic: go limp with a push. The
// ragdoll side implements it on the people and cyclists; agents and the rider
// reach it through the struck object's components. Main thread only.
#pragma once

#include <glm/vec3.hpp>

class Strikeable {
 public:
  virtual ~Strikeable() = default;
  // Makes the character a ragdoll, pushed by this velocity-like vector.
  virtual void RagdollStrike(glm::vec3 push) = 0;
  virtual bool IsRagdolled() const = 0;
};
