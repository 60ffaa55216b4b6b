// Registers every scene of the program with the engine's scene manager.
// Called once after the engine is made, before the first scene loads.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

// Also installs the layer links (install_layer_links).
void register_scenes(engine::Engine& engine);
// The links through which lower layers reach higher ones: the user record for
// the advert facade, the rider and outfits for the city maker.
void install_layer_links();
// Every scene register_scenes and the boot register, in the order --help lists them.
std::vector<std::string> scene_names();
// The scene a normal start opens.
std::string first_scene();

}  // namespace game
