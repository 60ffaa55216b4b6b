#include "game/scenes.h"

#include "engine/engine.h"
#include "game/gameplay_scene.h"

namespace game {

void register_scenes(engine::Engine& engine) {
  engine.scenes().register_scene("GamePlay", [](engine::Engine& e) { BuildGamePlayScene(e); });
}

std::string first_scene() { return "GamePlay"; }

}  // namespace game
