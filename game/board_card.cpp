#include "game/board_card.h"

#include <algorithm>

#include "engine/render.h"

namespace game {

glm::vec2 BoardCard::SizeFor(float aspect, float orthoSize) const {
  const float across = 2.0f * orthoSize * aspect - 2.0f * margin;
  if (fullSize.x <= 0 || across <= 0) return fullSize;
  // Both sides shrink together, so the rounded corners keep their shape.
  return fullSize * std::min(1.0f, across / fullSize.x);
}

void BoardCard::update() {
  auto* sprite = get_component<engine::SpriteRenderer>();
  engine::Camera* cam = engine::Camera::main();
  if (!sprite || !cam) return;
  sprite->size = SizeFor(cam->aspect(), cam->orthographic_size);
}

}  // namespace game
