/*
 * Converts TypeLevel to and from its exact, case-sensitive words; other text yields nullopt
 * instead of a default type.
 */
#include "puzzle/level_goals/type_level.h"

namespace puzzle {

std::string_view ToString(TypeLevel type) { return type == TypeLevel::Delete ? "Delete" : "Draw"; }

std::optional<TypeLevel> ParseTypeLevel(std::string_view text) {
  if (text == "Draw") return TypeLevel::Draw;
  if (text == "Delete") return TypeLevel::Delete;
  return std::nullopt;
}

}  // namespace puzzle
