#include "game/scenes.h"

#include "game/bike_track_scene.h"

#include "engine/engine.h"
#include "game/gameplay_scene.h"

namespace game {

void register_scenes(engine::Engine& engine) {
  engine.scenes().register_scene("GamePlay", [](engine::Engine& e) { BuildGamePlayScene(e); });
  engine.scenes().register_scene("BikeTrack", [](engine::Engine& e) { BuildBikeTrackScene(e); });
}

std::string first_scene() { return "GamePlay"; }

}  // namespace game
