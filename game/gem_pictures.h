// The pictures of gem rewards, painted in code the first time they are asked
// for and kept by the engine: the treasure chest of the reward box and the
// burst of light behind it. Main thread only; needs a current Engine.
#pragma once

#include <string>

namespace game {

// Sprite name of the closed treasure chest (320 x 280 pixels).
std::string ChestPicture();
// Sprite name of the open chest, lid up, gems shining out (320 x 300 pixels).
std::string OpenChestPicture();
// Sprite name of a burst of soft rays (256 x 256 pixels), white for tinting.
std::string BurstPicture();

}  // namespace game
