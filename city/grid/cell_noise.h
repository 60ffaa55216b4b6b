// The city's cell noise N(s, k, i): Perlin noise sampled at a cell's column and
// row, scaled by s and shifted by the seed and an offset k. Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace city {

// Noise offsets of the city passes. The tile variants use their own offset so
// that a tile's look does not follow the shape of the block it stands in.
namespace NoiseOffset {
inline constexpr float Main = 9999.0f;    // fill, roads, erosion, buildings, double-wides, first woodland field
inline constexpr float ForestB = 9939.0f; // second woodland field (kind A or B)
inline constexpr float DistrictA = 92999.0f;
inline constexpr float DistrictB = 72999.0f;
inline constexpr float Tile = 999.0f;     // tile variants
}  // namespace NoiseOffset

// One coordinate of a sample, in single precision and in this order: the seed
// is added before the offset, and rounding at that magnitude is part of what a
// seed produces.
inline float CellNoiseCoordinate(float scale, int cell, float seed, float offset) {
  return (scale * static_cast<float>(cell) + seed) + offset;
}

// N(s, k) at column x and row y, which may lie outside the grid (the
// countryside around the city samples the same fields).
float CellNoiseXY(float scale, float offset, int x, int y, float seed);

// N(s, k, i) for cell index i of a grid `width` columns wide. The index may lie
// outside the grid (road growth samples such points); column and row then
// follow the same truncating arithmetic as inside it.
float CellNoise(float scale, float offset, int cellIndex, int width, float seed);

// N(s, k, i) for every cell 0 .. width * height - 1, in index order. Bit for
// bit equal to CellNoise, computed a row at a time.
void CellNoiseField(float scale, float offset, int width, int height, float seed, std::vector<float>& out);

}  // namespace city
