// The daily login on the level screen: the counter object, the seven-day
// gift screen's template, opened at start while a returning player's gift of
// today is not taken, and a gift button on the screen that opens it while it
// waits. Called while the game-play scene is built; main thread only.
#pragma once

#include "engine/object.h"

namespace game {

// Registers the gift screen's template (once), adds the login counter, which
// opens the screen when today's gift is due, and the gift button to `canvas`.
void BuildDailyLogin(engine::GameObject& canvas);

}  // namespace game
