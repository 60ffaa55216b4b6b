// The scene-per-level prototype's scenes: the loader ("PrototypeLoader")
// and its five level scenes ("PrototypeLevel1" to "PrototypeLevel5"), each
// built by code. Registered with the other scenes; opened by --prototype.
#pragma once

namespace engine {
class Engine;
}

namespace game {

inline constexpr int kPrototypeLevelCount = 5;

void RegisterPrototypeScenes(engine::Engine& engine);

}  // namespace game
