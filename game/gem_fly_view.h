// The game screen's gem views: the template of the flying gem (a gem picture
// in a soft glow, copied from the pool) and the pulse of the gem counter as
// gems land on it. Called by the screen's builder; main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace puzzle {
class GamePlayManager;
}

namespace game {

// Makes the flying-gem template under the screen's controller node (hidden).
void BuildGemFly(engine::GameObject& controller, puzzle::GamePlayManager& gpm);

// On the gem counter: the icon bounces each time the counted number rises.
class GemLabelPulse : public engine::Behaviour<GemLabelPulse> {
 public:
  engine::Ref<engine::UIText> label;
  engine::Ref<engine::GameObject> icon;

  void update() override;

 private:
  int shown_ = -1;
};

}  // namespace game
