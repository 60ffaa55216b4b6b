#include "game/scenes.h"

#include "engine/engine.h"

namespace game {

namespace {
// Placeholder first scene until the game's own scenes are registered: it
// shows the loop is alive by logging its first frame.
class BootBanner : public engine::Behaviour<BootBanner> {
 public:
  void start() override { engine::log_info("inkride: engine running (headless game loop)"); }
};
}  // namespace

void register_scenes(engine::Engine& engine) {
  engine.scenes().register_scene("Boot", [](engine::Engine&) {
    engine::GameObject* g = engine::create_object("Boot");
    g->add_component<BootBanner>();
  });
}

std::string first_scene() { return "Boot"; }

}  // namespace game
