// BoardCard: the drawing card the level pictures sit on. On screens
// narrower than the card (a 19.5:9 phone shows 4.6 world units across) it
// shrinks to leave a margin at both sides; it never grows past its full size.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/object.h"

namespace game {

class BoardCard : public engine::Behaviour<BoardCard> {
 public:
  glm::vec2 fullSize{5.3f, 6.5f};  // world units
  float margin = 0.12f;            // world units kept clear at each side

  void update() override;
  // The card's size on a screen of `aspect` (width / height) seen by an
  // orthographic camera of half-height `orthoSize`.
  glm::vec2 SizeFor(float aspect, float orthoSize) const;
};

}  // namespace game
