#include "engine/core/noise.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

// A bijective 32-bit mix (xor-shifts and odd multipliers): every bit of the
// input reaches every bit of the output, so neighbouring lattice coordinates
// get unrelated gradients.
constexpr uint32_t mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// The column's share of a corner's hash, then the corner's own. The row is
// added after mixing the column, so (x, y) and (y, x) hash differently and
// the field is not mirrored about its diagonal.
constexpr uint32_t column_hash(uint32_t x) { return mix(x ^ 0x9E3779B9u); }
constexpr uint32_t corner_hash(uint32_t column, uint32_t y) { return mix(column + y); }

// Eight gradient directions (four diagonals, four axes), picked by table
// lookup: a switch over the hash would mispredict on every other cell.
constexpr float kGradX[8] = {1, -1, 1, -1, 1, -1, 0, 0};
constexpr float kGradY[8] = {1, 1, -1, -1, 0, 0, 1, -1};

// The top bits of the mix are its best mixed.
constexpr int gradient_of(uint32_t h) { return static_cast<int>(h >> 29); }

inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float grad(uint32_t hash, float dx, float dy) {
  const int g = gradient_of(hash);
  return kGradX[g] * dx + kGradY[g] * dy;
}

// The per-axis part of one sample: lattice cell (its coordinate modulo 2^32),
// offset inside it and its eased weight.
struct Axis {
  uint32_t cell;
  float frac;
  float weight;
};

inline Axis axis_of(float t) {
  const float f = std::floor(t);
  // From 2^24 on every float is a lattice point, where the value is 0.5 whatever
  // the hash; keeping the conversion in range (and NaN out) costs nothing else.
  const float safe = std::fabs(f) < 2147483648.0f ? f : 0.0f;
  Axis a;
  a.cell = static_cast<uint32_t>(static_cast<int64_t>(safe));
  a.frac = t - f;
  a.weight = fade(a.frac);
  return a;
}

inline float sample(const Axis& ax, const Axis& ay) {
  const uint32_t c0 = column_hash(ax.cell);
  const uint32_t c1 = column_hash(ax.cell + 1u);
  const float n00 = grad(corner_hash(c0, ay.cell), ax.frac, ay.frac);
  const float n10 = grad(corner_hash(c1, ay.cell), ax.frac - 1.0f, ay.frac);
  const float n01 = grad(corner_hash(c0, ay.cell + 1u), ax.frac, ay.frac - 1.0f);
  const float n11 = grad(corner_hash(c1, ay.cell + 1u), ax.frac - 1.0f, ay.frac - 1.0f);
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
  // sampled at a fraction of the lattice pitch), so the corner gradients are
  // worked out once per row for each lattice column (shared by the runs on
  // both of its sides), and only the dot products and blends are done per
  // cell. The arithmetic per cell is the same as in sample(), so the values
  // match perlin_noise bit for bit.
  std::vector<Axis> cols(nx);
  for (size_t i = 0; i < nx; ++i) cols[i] = axis_of(xs[i]);
  struct Run {
    size_t begin, end;
    size_t left, right;  // the cell's two sides in `lattice`
  };
  std::vector<Run> runs;
  std::vector<uint32_t> lattice;  // column hashes of the lattice columns the runs touch
  uint32_t lastColumn = 0;
  const auto lattice_index = [&](uint32_t column) {
    if (lattice.empty() || column != lastColumn) {
      lattice.push_back(column_hash(column));
      lastColumn = column;
    }
    return lattice.size() - 1;
  };
  for (size_t i = 0; i < nx;) {
    size_t j = i + 1;
    while (j < nx && cols[j].cell == cols[i].cell) ++j;
    const size_t left = lattice_index(cols[i].cell);
    const size_t right = lattice_index(cols[i].cell + 1u);
    runs.push_back({i, j, left, right});
    i = j;
  }
  std::vector<uint8_t> below(lattice.size()), above(lattice.size());  // gradient per lattice column
  for (size_t r = 0; r < ys.size(); ++r) {
    const Axis ay = axis_of(ys[r]);
    for (size_t c = 0; c < lattice.size(); ++c) {
      below[c] = static_cast<uint8_t>(gradient_of(corner_hash(lattice[c], ay.cell)));
      above[c] = static_cast<uint8_t>(gradient_of(corner_hash(lattice[c], ay.cell + 1u)));
    }
    float* dst = out + r * nx;
    for (const Run& run : runs) {
      const int h00 = below[run.left], h10 = below[run.right], h01 = above[run.left], h11 = above[run.right];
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
