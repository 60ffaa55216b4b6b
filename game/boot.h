// The program's boot: the desktop outside services, the first scene
// ("LoadingScene": GameController with the profile, the advert wrapper and
// the analytics facade, the loading panel, and RemoteConfigControl, which
// opens "GamePlay") and the hook that runs before
// the first scene loads. Call run_boot_hook once, after the engine is made
// and the scenes are registered, before loading the first scene.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// Installs desktop reachability, registers "LoadingScene" (unless a scene of
// that name is registered already) and runs ApplicationStart.OnStartBeforeSceneLoad.
void run_boot_hook(engine::Engine& engine);
// Registers only the loading scene.
void register_boot_scene(engine::Engine& engine);
// "LoadingScene".
std::string boot_scene();

}  // namespace game
