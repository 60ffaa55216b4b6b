// The city map as a CPU-side texture: one pixel per cell, shown on the map
// and minimap planes. Plain data; main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace city {

struct MapTexture {
  int width = 0;   // cells (= cityWidth)
  int height = 0;  // cells (= cityHeight)
  // RGBA, 4 bytes per pixel; pixel i is cell i, so row 0 (the first in
  // memory) is the bottom of the map.
  std::vector<uint8_t> pixels;
  bool pointFilter = true;  // cells stay sharp squares, never blended
  bool mipmaps = false;
};

}  // namespace city
