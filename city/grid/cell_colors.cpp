/*
 * Turns cell codes into what a map view shows. DefaultCellColors builds a table indexed by code,
 * MapColorOf reads one entry of such a table and converts it to 8-bit channels, and CellCodeLabel
 * names a code without using the table. The table is passed in on each call, so no state is kept
 * here and a caller can supply a different palette.
 */
#include "city/grid/cell_colors.h"

#include <algorithm>
#include <cmath>

#include "city/grid/cell_codes.h"

namespace city {

namespace {

glm::vec4 rgb(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Clamping comes first so that a channel outside 0..1 saturates instead of wrapping when narrowed
// to a byte. 0.5 becomes 127.5 and rounds to 128.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<glm::vec4> DefaultCellColors() {
  // The fill gives every code a colour before the named ones are set, so a code without a line
  // below still has an entry.
  std::vector<glm::vec4> c(CellCode::Count, rgb(46, 78, 112));
  c[CellCode::Empty] = rgb(46, 78, 112);             // deep blue: water and open ground
  c[CellCode::BlockCandidate] = rgb(255, 0, 255);    // magenta: must never survive, so it shouts
  c[CellCode::MajorIntersection] = rgb(255, 208, 48);
  c[CellCode::MainRoad] = rgb(240, 240, 236);
  c[CellCode::SideStreet] = rgb(168, 168, 164);
  c[CellCode::Square] = rgb(222, 196, 140);
  c[CellCode::DoubleWide] = rgb(140, 84, 66);
  c[CellCode::UptownBuilding] = rgb(196, 112, 88);
  c[CellCode::ParkingLot] = rgb(64, 200, 232);
  c[CellCode::Reserved] = rgb(0, 0, 0);
  c[CellCode::NeighbourhoodBuilding] = rgb(226, 164, 72);
  c[CellCode::MidtownBuilding] = rgb(164, 112, 188);
  c[CellCode::DowntownBuilding] = rgb(112, 124, 148);
  c[CellCode::WoodlandA1] = rgb(24, 100, 40);
  c[CellCode::WoodlandA2] = rgb(52, 132, 56);
  c[CellCode::WoodlandA3] = rgb(96, 162, 80);
  c[CellCode::WoodlandB1] = rgb(20, 88, 72);
  c[CellCode::WoodlandB2] = rgb(48, 118, 96);
  c[CellCode::WoodlandB3] = rgb(92, 148, 120);
  return c;
}

// The views point at string literals, so they stay valid for the life of the program.
std::string_view CellCodeLabel(int32_t code) {
  switch (code) {
    case CellCode::Covered: return "covered by a square or double-wide";
    case CellCode::Empty: return "empty ground / water";
    case CellCode::BlockCandidate: return "block candidate (never left after generation)";
    case CellCode::MajorIntersection: return "major intersection";
    case CellCode::MainRoad: return "main road";
    case CellCode::SideStreet: return "side street";
    case CellCode::Square: return "square (2 x 2)";
    case CellCode::DoubleWide: return "double-wide building (1 x 2)";
    case CellCode::UptownBuilding: return "uptown building";
    case CellCode::ParkingLot: return "parking lot";
    case CellCode::Reserved: return "reserved";
    case CellCode::NeighbourhoodBuilding: return "neighbourhood building";
    case CellCode::MidtownBuilding: return "midtown building";
    case CellCode::DowntownBuilding: return "downtown building";
    case CellCode::WoodlandA1: return "woodland A, dense";
    case CellCode::WoodlandA2: return "woodland A, medium";
    case CellCode::WoodlandA3: return "woodland A, sparse";
    case CellCode::WoodlandB1: return "woodland B, dense";
    case CellCode::WoodlandB2: return "woodland B, medium";
    case CellCode::WoodlandB3: return "woodland B, sparse";
    default: return {};
  }
}

MapPixel MapColorOf(int32_t code, const std::vector<glm::vec4>& colors) {
  // Without any entry there is no entry 0 to fall back on, hence opaque black.
  if (colors.empty()) return MapPixel{0, 0, 0, 255};
  if (code == CellCode::Covered) code = CellCode::Empty;
  // With a table of 3 entries, code 2 uses its own entry, while 3 and -5 both use entry 0.
  const glm::vec4& c = (code >= 0 && static_cast<size_t>(code) < colors.size()) ? colors[code] : colors[0];
  return MapPixel{to_byte(c.x), to_byte(c.y), to_byte(c.z), to_byte(c.w)};
}

}  // namespace city
