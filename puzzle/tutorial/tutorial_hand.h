// The tutorial's hand: a pointing hand drawn by code, its fingertip on the
// object's origin so the tip traces the path, with MoveTutorial on it and a
// tap ring at the fingertip as its animation (off while the hand moves).
// Built once by the game screen's builder, hidden; main thread only.
#pragma once

#include "engine/core/object.h"

namespace puzzle {

// Sorting order of the hand: above the level's pictures and points, under
// the player's line so a stroke drawn along it stays in sight.
inline constexpr int kOrderTutorialHand = 7;

engine::GameObject* BuildTutorialHand(engine::GameObject* parent = nullptr);

}  // namespace puzzle
