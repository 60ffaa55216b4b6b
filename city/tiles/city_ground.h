// Solid ground under a city: the cells without a tile (empty ground) have
// nothing of their own to stand on, so flat slabs lie under the whole grid
// and one cell beyond its edge, 3 cm under the tiles' base (where the ride
// scene draws its ground). Made with the tiles, under their container;
// static after. Main thread.
#pragma once

#include "engine/object.h"

namespace city {

// Cells are `pitch` apart in the container's frame, cell (x, y) centred at
// (x * pitch, 0, y * pitch), for a grid of `width` x `height` cells.
void LayCityGround(engine::GameObject& container, int width, int height, float pitch);

}  // namespace city
