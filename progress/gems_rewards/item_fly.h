// ItemFly: one flying gem. It pops up where it starts, waits a moment, flies
// to its target and hands itself back to the game screen's pool. Positions
// are canvas reference pixels of the parent rect (the game screen's node
// spans the canvas). Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

class ItemFly : public engine::Behaviour<ItemFly> {
 public:
  glm::vec3 trs{0.0f};  // target

  void Init(glm::vec3 t1, glm::vec3 t2, bool isWait, glm::vec3 sc);
  void Fly();

  // The centre of a UI element in canvas reference pixels (z 0).
  static glm::vec3 UIPoint(const engine::GameObject& ui);

 private:
  void SetPosition(glm::vec2 p);
  glm::vec2 Position() const;
  glm::vec3 scale_{1.0f};
};
