// Window tests that start on the game's level screen: boots the program's
// scenes in a desktop engine and opens a chosen level. Test code only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "puzzle/level_flow/game_play_manager.h"
#include "puzzle/level_goals/level_manager.h"
#include "tests/backend/desktop_harness.h"

namespace backendtest {

// Registers the scenes, loads the first one and steps until the level
// screen is up and settled; null when it never comes up.
puzzle::GamePlayManager* boot_to_level_screen(DesktopEngine& de);

// Sets the record to play `level` and sets that level up on the screen.
void open_level(puzzle::GamePlayManager& gpm, int level);

// The level's hint points in path order, as screen points of the main camera.
std::vector<glm::vec2> hint_path_on_screen(const puzzle::LevelManager& level);

}  // namespace backendtest
