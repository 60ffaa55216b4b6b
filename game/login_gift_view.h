// The daily login on the level screen: the counter object, and the seven-day
// gift screen's template, opened when a returning player's day is counted.
// Called while the game-play scene is built; main thread only.
#pragma once

namespace game {

// Registers the gift screen's template (once) and adds the login counter,
// which opens the screen when today's gift is due.
void BuildDailyLogin();

}  // namespace game
