// The city grid's vocabulary: cell codes, road types, districts and the cell
// index rule shared by every city subsystem. Plain constants; any thread.
#pragma once

#include <cstdint>

namespace city {

// What one grid cell holds. The grid stores these as plain ints because the
// passes compare and write raw codes, and later subsystems read them that way.
namespace CellCode {
inline constexpr int32_t Covered = -1;        // part of a square or double-wide rooted elsewhere
inline constexpr int32_t Empty = 0;           // open ground, also the water band along the edge
inline constexpr int32_t BlockCandidate = 1;  // fill noise above threshold; none survive the building pass
inline constexpr int32_t MajorIntersection = 2;
inline constexpr int32_t MainRoad = 3;
inline constexpr int32_t SideStreet = 4;
inline constexpr int32_t Square = 5;      // 2 x 2 rooted here, covers right, above, above-right
inline constexpr int32_t DoubleWide = 6;  // 1 x 2 rooted here, covers the cell above
inline constexpr int32_t UptownBuilding = 7;
inline constexpr int32_t ParkingLot = 8;
inline constexpr int32_t Reserved = 9;  // never generated; a building for access, no tile
inline constexpr int32_t NeighbourhoodBuilding = 11;
inline constexpr int32_t MidtownBuilding = 12;
inline constexpr int32_t DowntownBuilding = 13;
inline constexpr int32_t WoodlandA1 = 46;  // kind A, densest band
inline constexpr int32_t WoodlandA2 = 47;
inline constexpr int32_t WoodlandA3 = 48;
inline constexpr int32_t WoodlandB1 = 53;  // kind B, densest band
inline constexpr int32_t WoodlandB2 = 54;
inline constexpr int32_t WoodlandB3 = 55;
// One past the highest code generation writes (the length a full colour table needs).
inline constexpr int32_t Count = 56;
}  // namespace CellCode

// A road cell is a major intersection, main road or side street.
constexpr bool IsRoadCode(int32_t code) { return code >= CellCode::MajorIntersection && code <= CellCode::SideStreet; }

// Empty ground or a block candidate: what roads, squares and double-wides may
// be laid over.
constexpr bool IsOpenCode(int32_t code) { return code == CellCode::Empty || code == CellCode::BlockCandidate; }

// Cells that get no tile object.
constexpr bool IsTilelessCode(int32_t code) {
  return code == CellCode::Covered || code == CellCode::Empty || code == CellCode::Reserved;
}

// Road piece kinds by the number and layout of road neighbours.
namespace RoadKind {
inline constexpr int Isolated = 0;
inline constexpr int DeadEnd = 1;
inline constexpr int Straight = 2;
inline constexpr int Corner = 3;
inline constexpr int TJunction = 4;
inline constexpr int Crossroads = 5;
}  // namespace RoadKind

// Districts returned by the district noise.
namespace District {
inline constexpr int Uptown = 0;
inline constexpr int Neighbourhood = 1;
inline constexpr int Midtown = 2;
inline constexpr int Downtown = 3;
}  // namespace District

}  // namespace city
