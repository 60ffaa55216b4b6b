// Registers every scene of the program with the engine's scene manager.
// Called once after the engine is made, before the first scene loads.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

void register_scenes(engine::Engine& engine);
// The scene a normal start opens.
std::string first_scene();

}  // namespace game
