// The default map colours per cell code and their legend names. Pure data;
// any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace city {

// One colour per cell code 0 .. CellCode::Count - 1 (red, green, blue, alpha
// in 0..1). Codes that generation never writes share the colour of code 0, so
// a stray code reads as ground rather than as something that exists.
std::vector<glm::vec4> DefaultCellColors();

// Short legend text for a cell code ("main road", "parking lot" ...); empty for
// codes generation never writes.
std::string_view CellCodeLabel(int32_t code);

// Colour of one map pixel: code -1 reads as 0, a code beyond the table reads as
// entry 0. As 8-bit red, green, blue, alpha.
struct MapPixel {
  uint8_t r, g, b, a;
};
MapPixel MapColorOf(int32_t code, const std::vector<glm::vec4>& colors);

}  // namespace city
