// Player-facing texts of the level screen that code puts on it, kept here so
// that they are translated in one place. Constants; read at any time.
#pragma once

namespace puzzle {

// Shown on the board when the level's asset is missing or bad.
inline constexpr const char* kTextLevelNotOpened = "This level could not be opened";

}  // namespace puzzle
