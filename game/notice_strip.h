// NoticeStrip: the strip at the top of the game-play screen that shows the
// player notices posted by the lower layers, one at a time, each for a few
// seconds of real time (not counting time under a full-screen advert). Built
// by the game-play scene builder; main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui.h"

namespace game {

class NoticeStrip : public engine::Behaviour<NoticeStrip> {
 public:
  static constexpr float kShowSeconds = 6.0f;

  engine::Ref<engine::GameObject> panel;  // shown while a notice is up
  engine::Ref<engine::UIText> text;

  void update() override;

 private:
  float left_ = 0;  // real seconds the current notice stays up
};

// Adds the strip (hidden) to the screen's canvas, above everything built before it.
NoticeStrip* BuildNoticeStrip(engine::GameObject& canvas);

}  // namespace game
