// The open cells of the city: plain ground, water, the two squares (2 x 2
// cells), the parking lot and the two kinds of woodland. Called while the
// model set is built.
#pragma once

#include "tools/artgen/mesh_builder.h"

namespace artgen {

MeshBuilder ground();        // one 20 m cell of grass at y = 0
MeshBuilder water();         // one 20 m cell of water, its edges level so cells tile
MeshBuilder square_plaza();  // square, plain (index 5): 40 x 40 m, paved, a fountain
MeshBuilder square_park();   // square, second variant (index 50): 40 x 40 m, a park
MeshBuilder parking_lot();   // index 8, its entrance at +z
// Woodland kind A (broadleaf, 46 .. 48) or B (conifers, 53 .. 55); band 1 is
// the sparsest, band 3 the densest.
MeshBuilder woodland(bool kind_b, int band);

}  // namespace artgen
