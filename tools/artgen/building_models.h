// The buildings of the city's four districts and the double-wide block, one
// model per mesh index, front (the side toward the road) at +z. Called while
// the model set is built.
#pragma once

#include "tools/artgen/mesh_builder.h"

namespace artgen {

// The height of the lot a building stands on (just above the ground plane).
inline constexpr float kLotY = 0.05f;

// Uptown brick blocks: variant 0 is the plain one (indices 1, 7, 9), 1 .. 4 are
// the noise variants 16 .. 19.
MeshBuilder uptown_building(int variant);
// Neighbourhood houses: variants 0 .. 3 (24 .. 27) and their checkerboard
// alternates (56 .. 59).
MeshBuilder neighbourhood_house(int variant, bool alternate);
// Midtown offices: variants 0 .. 3 (28 .. 31).
MeshBuilder midtown_building(int variant);
// Downtown towers: variants 0 .. 12 (32 .. 44).
MeshBuilder downtown_tower(int variant);
// The 1 x 2 block rooted in its cell and covering the cell north of it.
MeshBuilder double_wide();

}  // namespace artgen
