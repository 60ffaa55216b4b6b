// The free-gem popup of the game screen: seven ladder slots, each paying its
// gems for a rewarded video, and a chest once the ladder is full. Called by
// the screen's builder while the scene is being built; main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {
class GamePlayManager;
}

namespace game {

// Gems each slot pays, in ladder order.
inline constexpr int kLadderGems[7] = {10, 15, 20, 25, 30, 40, 60};
// Gems in the chest that a full ladder opens.
inline constexpr int kLadderChestGems = 50;

void BuildFreeGemPopup(engine::GameObject& canvas, puzzle::GamePlayManager& gpm);

}  // namespace game
