// Rebuilding the screen when the player picks another language: the text
// components refresh themselves, and the open scene is loaded again so every
// text its builder made with tr() reads the new language; the level on the
// game-play screen keeps its state (a win with its Next and reward). Installed
// by the boot hook; main thread only.
#pragma once

namespace game {

// Subscribes once per engine to the store's language change.
void install_language_refresh();

}  // namespace game
