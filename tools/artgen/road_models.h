// The road pieces of the city's tiles: asphalt with its markings, kerbs and
// pavements, one 20 m cell each. Called while the model set is built.
#pragma once

#include "tools/artgen/mesh_builder.h"

namespace artgen {

// Which cell edges a piece's carriageway reaches at yaw 0.
enum Opening : int { kNorth = 1, kEast = 2, kSouth = 4, kWest = 8 };

// What is painted on a piece and what stands on it.
struct RoadPiece {
  int openings = 0;
  bool bike_lanes = false;   // green lanes along both kerbs of a north-south run
  bool parking = false;      // marked bays along both kerbs instead
  bool edge_lines = false;   // a plain solid line along both kerbs
  bool zebra_south = false;  // a crossing at the south end (toward a junction)
  bool zebra_north = false;
  bool box_junction = false;  // a yellow box in the middle of a junction
  bool border_end = false;    // the road stops at a barrier and a grass verge
  bool island = false;        // a planted island in the middle of a lone patch
};

// Heights: the road surface sits just above the ground, pavements a kerb higher.
inline constexpr float kRoadY = 0.02f;
inline constexpr float kPavementY = 0.15f;
inline constexpr float kCellHalf = 10.0f;
inline constexpr float kCarriagewayHalf = 7.0f;

MeshBuilder road_piece(const RoadPiece& piece);

// The piece each road mesh index shows (10 .. 15, 20 .. 23, 49 and the road
// codes 2 .. 4 as fallbacks).
RoadPiece road_piece_for_index(int index);

}  // namespace artgen
