// The puzzle's game-play scene ("GamePlay"): the camera, the board, the level
// parent, the drawing tool, the game screen's interface with its popups, and
// the persistent managers it needs (GameManager, AdsManager). Built by the
// scene manager; main thread only.
#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace puzzle {
class GamePlayManager;
}

namespace game {

// World units of half the camera's view height.
inline constexpr float kBoardOrthographicSize = 5.0f;

void BuildGamePlayScene(engine::Engine& engine);

// The popups and panels of the game screen, built under `canvas` and wired
// into `gpm` (gameplay_panels.cpp).
void BuildGamePlayPanels(engine::GameObject& canvas, puzzle::GamePlayManager& gpm);

}  // namespace game
