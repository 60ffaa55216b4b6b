/*
 * Names the program's scenes and ties each name to the function that builds it. register_scenes
 * hands the engine small callbacks, so a scene's builder runs when that scene is asked for, not at
 * registration. The layer links go in first, ahead of any builder that might need them.
 */
#include "game/scenes.h"

#include "game/bike_track_scene.h"
#include "game/ride_scene.h"

#include "engine/engine.h"
#include "game/gameplay_scene.h"
#include "game/prototype_scenes.h"
#include "progress/user_data/user_record_links.h"
#include "puzzle/prototype/prototype_scenes.h"
#include "ride/rider/city_link.h"

namespace game {

void install_layer_links() {
  progress::InstallUserRecordLinks();
  ride::InstallRideLinks();
}

void register_scenes(engine::Engine& engine) {
  // The scenes' lower pieces reach the higher ones through these links.
  install_layer_links();
  engine.scenes().register_scene("GamePlay", [](engine::Engine& e) { BuildGamePlayScene(e); });
  engine.scenes().register_scene("BikeTrack", [](engine::Engine& e) { BuildBikeTrackScene(e); });
  RegisterPrototypeScenes(engine);
  engine.scenes().register_scene("Ride", [](engine::Engine& e) { BuildRideScene(e); });
}

// Kept by hand beside register_scenes: a scene added there needs its name here too. Prototype
// levels count from 1, not 0.
std::vector<std::string> scene_names() {
  std::vector<std::string> names = {"LoadingScene", "GamePlay", "BikeTrack", "Ride", puzzle::kPrototypeLoaderScene};
  for (int n = 1; n <= kPrototypeLevelCount; ++n) names.push_back(puzzle::PrototypeSceneName(n));
  return names;
}

std::string first_scene() { return "GamePlay"; }

}  // namespace game
