// The imposter levels: which asset serves a level number while the remote
// value `level_imposter` is set, and the character an imposter level adds to
// the board (read from the asset's "imposter" block). Main thread only.
//
// "imposter" block of a level asset (all optional):
//   "skeleton": resource of the character's skeleton (default "skeletons/Imposter")
//   "speed": world units per frame (default 0.05, about three seconds across)
//   "collider": [w, h] of the tap area in the character's own units
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace puzzle {

// "LevelImposter/Level" followed by the number.
std::string ImposterLevelPath(int level);
// The resource of level `level`: the imposter set for levels 1 to
// `level_imposter` while that value is above 0, else the main set.
std::string LevelAssetFor(int level, int level_imposter);
bool IsImposterAsset(std::string_view resource_path);

// Adds the character, its tap reader and its waker under `parent` (beside the
// level object, so they go when the next level is set up). Returns the
// character, or nullptr when the asset cannot be read.
engine::GameObject* AttachImposter(engine::GameObject& parent, std::string_view resource_path);

}  // namespace puzzle
