/*
 * Samples city noise for one cell or a whole grid, with every coordinate built by
 * CellNoiseCoordinate so that all ways of asking agree.
 */
#include "city/grid/cell_noise.h"

#include "engine/noise.h"

namespace city {

float CellNoiseXY(float scale, float offset, int x, int y, float seed) {
  return engine::perlin_noise(CellNoiseCoordinate(scale, x, seed, offset), CellNoiseCoordinate(scale, y, seed, offset));
}

// With width 10, index 23 is column 3, row 2. The width must not be zero.
float CellNoise(float scale, float offset, int cellIndex, int width, float seed) {
  return CellNoiseXY(scale, offset, cellIndex % width, cellIndex / width, seed);
}

void CellNoiseField(float scale, float offset, int width, int height, float seed, std::vector<float>& out) {
  // Negative sizes count as zero, which leaves out empty.
  std::vector<float> xs(static_cast<size_t>(width > 0 ? width : 0));
  std::vector<float> ys(static_cast<size_t>(height > 0 ? height : 0));
  for (int x = 0; x < width; ++x) xs[x] = CellNoiseCoordinate(scale, x, seed, offset);
  for (int y = 0; y < height; ++y) ys[y] = CellNoiseCoordinate(scale, y, seed, offset);
  out.resize(xs.size() * ys.size());
  engine::perlin_noise_grid(xs, ys, out.data());
}

}  // namespace city
