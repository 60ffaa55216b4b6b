// Two-dimensional Perlin gradient noise with values in about 0..1 (exactly 0.5
// on every integer lattice point). Pure functions of their inputs; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Gradient noise at (x, y). Smooth, mean 0.5; values may stray a little
// outside 0..1 but never beyond kPerlinNoiseMin .. kPerlinNoiseMax.
//
// The lattice corners are told apart by an integer hash of their 32-bit
// coordinates, so the noise repeats only every kPerlinNoisePeriod units along
// either axis (a shift along the diagonal repeats no sooner). Single-precision
// inputs stop having a fraction long before that (at 2^24, where every sample
// is a lattice point), so for any finite float input the noise does not
// repeat. The hash is fixed integer arithmetic and the blend plain float
// arithmetic: the same input gives the same value on every machine.
float perlin_noise(float x, float y);

// Fills out[j * xs.size() + i] = perlin_noise(xs[i], ys[j]), bit for bit the
// same values, several times faster for whole fields because the work that
// depends on one axis alone is done once per column and once per row.
// `out` must hold xs.size() * ys.size() floats.
void perlin_noise_grid(std::span<const float> xs, std::span<const float> ys, float* out);

// Lattice units after which the noise repeats along one axis: 2^32.
inline constexpr uint64_t kPerlinNoisePeriod = uint64_t{1} << 32;

// Bounds that perlin_noise can never leave (the gradient sum is at most 1 in
// magnitude, and the output maps it through kPerlinNoiseSpread).
inline constexpr float kPerlinNoiseSpread = 0.6f;
inline constexpr float kPerlinNoiseMin = 0.5f - kPerlinNoiseSpread;
inline constexpr float kPerlinNoiseMax = 0.5f + kPerlinNoiseSpread;

}  // namespace engine
