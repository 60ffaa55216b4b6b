// Player-facing texts of the level screen that code puts on it, kept here so
// that their keys live in one place. Read on the main thread.
#pragma once

#include <string>

#include "framework/localization/localization.h"

namespace puzzle {

// Shown on the board when the level's asset is missing or bad.
inline std::string TextLevelNotOpened() { return framework::tr("Level_NotOpened"); }

// Why a stroke did not fit the level's shape, shown on the board.
inline std::string TextStrokeTooMuchInk() { return framework::tr("Stroke_TooMuchInk"); }
inline std::string TextStrokeOffShape() { return framework::tr("Stroke_OffShape"); }
inline std::string TextStrokeWrongPart() { return framework::tr("Stroke_WrongPart"); }
inline std::string TextStrokeTooShort() { return framework::tr("Stroke_TooShort"); }

// The level number's heading: "LEVEL 12".
inline std::string TextLevelNumber(int level) { return framework::tr("Level_Title") + " " + std::to_string(level); }

}  // namespace puzzle
