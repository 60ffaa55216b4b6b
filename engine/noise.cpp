#include "engine/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A fixed shuffle of 0..255, doubled so that perm[perm[x] + y + 1] never needs
// a wrap. Made by a Fisher-Yates pass over a small xorshift stream so the table
// is reproducible without a 256-entry literal.
constexpr std::array<uint8_t, 512> make_permutation() {
  std::array<uint8_t, 512> p{};
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
  uint32_t s = 0x9E3779B9u;
  for (int i = 255; i > 0; --i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    const int j = static_cast<int>(s % static_cast<uint32_t>(i + 1));
    const uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  for (int i = 0; i < 256; ++i) p[256 + i] = p[i];
  return p;
}

constexpr std::array<uint8_t, 512> kPerm = make_permutation();

// Eight gradient directions (four diagonals, four axes), picked by table
// lookup: a switch over the hash would mispredict on every other cell.
constexpr float kGradX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float kGradY[8] = {1, 1, -1, -1, 0, 0, 1, -1};

inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float grad(int hash, float dx, float dy) {
  const int h = hash & 7;
  return kGradX[h] * dx + kGradY[h] * dy;
}

// The per-axis part of one sample: lattice cell (wrapped to the table),
// offset inside it and its eased weight.
struct Axis {
  int cell;
  float frac;
  float weight;
};

inline Axis axis_of(float t) {
  const float f = std::floor(t);
  Axis a;
  a.cell = static_cast<int>(static_cast<long long>(f) & 255);
  a.frac = t - f;
  a.weight = fade(a.frac);
  return a;
}

inline float sample(const Axis& ax, const Axis& ay) {
  const int a = kPerm[ax.cell] + ay.cell;
  const int b = kPerm[ax.cell + 1] + ay.cell;
  const float n00 = grad(kPerm[a], ax.frac, ay.frac);
  const float n10 = grad(kPerm[b], ax.frac - 1.0f, ay.frac);
  const float n01 = grad(kPerm[a + 1], ax.frac, ay.frac - 1.0f);
  const float n11 = grad(kPerm[b + 1], ax.frac - 1.0f, ay.frac - 1.0f);
  const float x1 = n00 + ax.weight * (n10 - n00);
  const float x2 = n01 + ax.weight * (n11 - n01);
  const float r = x1 + ay.weight * (x2 - x1);
  return 0.5f + kPerlinNoiseSpread * r;
}

}  // namespace

float perlin_noise(float x, float y) { return sample(axis_of(x), axis_of(y)); }

void perlin_noise_grid(std::span<const float> xs, std::span<const float> ys, float* out) {
  const size_t nx = xs.size();
  // Small fields fit on the stack; a city row is a few hundred columns.
  constexpr size_t kChunk = 512;
  Axis cols[kChunk];
  for (size_t x0 = 0; x0 < nx; x0 += kChunk) {
    const size_t n = nx - x0 < kChunk ? nx - x0 : kChunk;
    for (size_t i = 0; i < n; ++i) cols[i] = axis_of(xs[x0 + i]);
    for (size_t j = 0; j < ys.size(); ++j) {
      const Axis row = axis_of(ys[j]);
      float* dst = out + j * nx + x0;
      for (size_t i = 0; i < n; ++i) dst[i] = sample(cols[i], row);
    }
  }
}

}  // namespace engine
