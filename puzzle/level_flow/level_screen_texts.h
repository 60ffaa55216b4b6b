// Player-facing texts of the level screen that code puts on it, kept here so
// that their keys live in one place. Read on the main thread.
#pragma once

#include <string>

#include "framework/localization/localization.h"

namespace puzzle {

// Shown on the board when the level's asset is missing or bad.
inline std::string TextLevelNotOpened() { return framework::tr("Level_NotOpened"); }

// The level number's heading: "LEVEL 12".
inline std::string TextLevelNumber(int level) { return framework::tr("Level_Title") + " " + std::to_string(level); }

}  // namespace puzzle
