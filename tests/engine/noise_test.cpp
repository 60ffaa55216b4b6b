// Perlin noise: range, lattice points, smoothness, no repeats within the
// coordinates the city uses, fixed values, and the grid form giving exactly
// the same values as single samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/core/noise.h"

namespace {

TEST(PerlinNoise, StaysInsideItsBoundsAndCoversAboutZeroToOne) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> coord(-500.0f, 200000.0f);
  float lo = 1e9f, hi = -1e9f;
  double sum = 0;
  const int n = 400000;
  for (int i = 0; i < n; ++i) {
    const float v = engine::perlin_noise(coord(rng), coord(rng));
    ASSERT_GE(v, engine::kPerlinNoiseMin);
    ASSERT_LE(v, engine::kPerlinNoiseMax);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_LT(lo, 0.1f);
  EXPECT_GT(hi, 0.9f);
  EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(PerlinNoise, IsOneHalfOnTheLatticeAndSmoothBetween) {
  for (float x : {0.0f, 3.0f, -7.0f, 10998.0f, 192998.0f})
    for (float y : {0.0f, 1.0f, -2.0f, 9999.0f}) EXPECT_EQ(engine::perlin_noise(x, y), 0.5f) << x << "," << y;
  // A small step moves the value a little: no jumps inside or across cells.
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> coord(0.0f, 300.0f);
  for (int i = 0; i < 20000; ++i) {
    const float x = coord(rng), y = coord(rng);
    EXPECT_LT(std::fabs(engine::perlin_noise(x + 0.01f, y) - engine::perlin_noise(x, y)), 0.05f);
    EXPECT_LT(std::fabs(engine::perlin_noise(x, y + 0.01f) - engine::perlin_noise(x, y)), 0.05f);
  }
}

TEST(PerlinNoise, DoesNotRepeatAcrossTheCoordinatesTheCityReaches) {
  // A city samples (s * x + seed) + offset on both axes, with seeds up to
  // 99999 and offsets up to 92999; a table-sized period would make seeds that
  // far apart (or a power of two apart) name the same city. Shifts along each
  // axis and along the diagonal must change the field.
  struct Shift {
    float dx, dy;
  };
  const Shift shifts[] = {{256, 0},   {0, 256},     {256, 256},     {512, 512},   {4096, 4096},
                          {65536, 0}, {0, 65536},   {65536, 65536}, {-256, -256}, {131072, 131072}};
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(999.0f, 60000.0f);
  for (const Shift& s : shifts) {
    int same = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
      // Quarter-cell points: exact in single precision at these magnitudes.
      const float x = std::floor(coord(rng)) + 0.25f, y = std::floor(coord(rng)) + 0.75f;
      same += engine::perlin_noise(x, y) == engine::perlin_noise(x + s.dx, y + s.dy);
    }
    EXPECT_LT(same, n / 50) << "shift " << s.dx << ", " << s.dy;
  }
}

TEST(PerlinNoise, KeepsTheValuesItWasRecordedWith) {
  // A seed names one city only while the noise stays the same: integer
  // hashing and plain float arithmetic give these exact bits on any machine.
  // A change here changes every city.
  struct Sample {
    float x, y;
    uint32_t bits;
  };
  const Sample samples[] = {
      {0.5f, 0.5f, 0x3eb33333u},
      {12.25f, 40.5f, 0x3f1fc333u},
      {10998.2f, 10998.2f, 0x3f219678u},
      {192998.5f, 102998.25f, 0x3f305666u},
      {-3.7f, 5.1f, 0x3ed2f89cu},
  };
  for (const Sample& s : samples) {
    const float v = engine::perlin_noise(s.x, s.y);
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    EXPECT_EQ(bits, s.bits) << std::hex << "at " << s.x << ", " << s.y << " got 0x" << bits << " (" << v << ")";
  }
}

TEST(PerlinNoise, TheGridFormMatchesSingleSamplesBitForBit) {
  // City-like fields: scaled columns and rows plus a large seed offset,
  // including scales where several columns share a lattice cell, negative
  // and coarse ones.
  for (const float scale : {0.045f, 0.1f, 0.2f, 0.8f, 1.7f, -0.3f}) {
    for (const float seed : {999.0f, 56789.0f, 99998.0f + 92999.0f}) {
      std::vector<float> xs(173), ys(61);
      for (size_t i = 0; i < xs.size(); ++i) xs[i] = (scale * static_cast<float>(i) + seed) + 9999.0f;
      for (size_t j = 0; j < ys.size(); ++j) ys[j] = (scale * static_cast<float>(j) + seed) + 9999.0f;
      std::vector<float> field(xs.size() * ys.size());
      engine::perlin_noise_grid(xs, ys, field.data());
      for (size_t j = 0; j < ys.size(); ++j) {
        for (size_t i = 0; i < xs.size(); ++i) {
          const float single = engine::perlin_noise(xs[i], ys[j]);
          ASSERT_EQ(std::memcmp(&single, &field[j * xs.size() + i], sizeof(float)), 0)
              << "scale " << scale << " seed " << seed << " at " << i << "," << j;
        }
      }
    }
  }
  // Wider than one internal chunk of columns, and empty inputs.
  std::vector<float> xs(1300), ys(2);
  for (size_t i = 0; i < xs.size(); ++i) xs[i] = 0.37f * static_cast<float>(i);
  ys = {1.5f, 2.25f};
  std::vector<float> field(xs.size() * ys.size());
  engine::perlin_noise_grid(xs, ys, field.data());
  EXPECT_EQ(field[1 * 1300 + 1299], engine::perlin_noise(xs[1299], 2.25f));
  engine::perlin_noise_grid({}, ys, nullptr);
}

}  // namespace
