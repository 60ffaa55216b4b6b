#include "engine/noise.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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
  if (nx == 0) return;
  // Neighbouring columns mostly fall in the same lattice cell (a city field is
  // sampled at a fraction of the lattice pitch), so the corner hashes and
  // gradients are looked up once per run of such columns and row, and only
  // the dot products and blends are done per cell. The arithmetic per cell is
  // the same as in sample(), so the values match perlin_noise bit for bit.
  std::vector<Axis> cols(nx);
  for (size_t i = 0; i < nx; ++i) cols[i] = axis_of(xs[i]);
  struct Run {
    size_t begin, end;
    int cell;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < nx;) {
    size_t j = i + 1;
    while (j < nx && cols[j].cell == cols[i].cell) ++j;
    runs.push_back({i, j, cols[i].cell});
    i = j;
  }
  for (size_t r = 0; r < ys.size(); ++r) {
    const Axis ay = axis_of(ys[r]);
    float* dst = out + r * nx;
    for (const Run& run : runs) {
      const int a = kPerm[run.cell] + ay.cell;
      const int b = kPerm[run.cell + 1] + ay.cell;
      const int h00 = kPerm[a] & 7, h10 = kPerm[b] & 7, h01 = kPerm[a + 1] & 7, h11 = kPerm[b + 1] & 7;
      // The row's share of each corner's dot product.
      const float y00 = kGradY[h00] * ay.frac, y10 = kGradY[h10] * ay.frac;
      const float y01 = kGradY[h01] * (ay.frac - 1.0f), y11 = kGradY[h11] * (ay.frac - 1.0f);
      const float gx00 = kGradX[h00], gx10 = kGradX[h10], gx01 = kGradX[h01], gx11 = kGradX[h11];
      for (size_t i = run.begin; i < run.end; ++i) {
        const Axis& ax = cols[i];
        const float n00 = gx00 * ax.frac + y00;
        const float n10 = gx10 * (ax.frac - 1.0f) + y10;
        const float n01 = gx01 * ax.frac + y01;
        const float n11 = gx11 * (ax.frac - 1.0f) + y11;
        const float x1 = n00 + ax.weight * (n10 - n00);
        const float x2 = n01 + ax.weight * (n11 - n01);
        dst[i] = 0.5f + kPerlinNoiseSpread * (x1 + ay.weight * (x2 - x1));
      }
    }
  }
}

}  // namespace engine
