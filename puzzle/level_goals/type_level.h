// TypeLevel: the kind of a puzzle level, shared by the level flow, the drawing
// tool and the level goals. Plain values; usable anywhere.
#pragma once

#include <optional>
#include <string_view>

namespace puzzle {

enum class TypeLevel { Draw = 0, Delete = 1 };

// "Draw" / "Delete".
std::string_view ToString(TypeLevel type);
std::optional<TypeLevel> ParseTypeLevel(std::string_view text);

}  // namespace puzzle
