// Two-dimensional Perlin gradient noise with values in about 0..1 (exactly 0.5
// on every integer lattice point). Pure functions of their inputs; any thread.
#pragma once

#include <span>

namespace engine {

// Gradient noise at (x, y). Smooth, periodic with period 256 on both axes,
// mean 0.5; values may stray a little outside 0..1 but never beyond
// kPerlinNoiseMin .. kPerlinNoiseMax.
float perlin_noise(float x, float y);

// Fills out[j * xs.size() + i] = perlin_noise(xs[i], ys[j]), bit for bit the
// same values, several times faster for whole fields because the work that
// depends on one axis alone is done once per column and once per row.
// `out` must hold xs.size() * ys.size() floats.
void perlin_noise_grid(std::span<const float> xs, std::span<const float> ys, float* out);

// Bounds that perlin_noise can never leave (the gradient sum is at most 1 in
// magnitude, and the output maps it through kPerlinNoiseSpread).
inline constexpr float kPerlinNoiseSpread = 0.6f;
inline constexpr float kPerlinNoiseMin = 0.5f - kPerlinNoiseSpread;
inline constexpr float kPerlinNoiseMax = 0.5f + kPerlinNoiseSpread;

}  // namespace engine
