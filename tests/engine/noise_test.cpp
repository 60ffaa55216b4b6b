// Perlin noise: range, lattice points, smoothness, and the grid form giving
// exactly the same values as single samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/noise.h"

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
  // Periodic with 256 on both axes.
  EXPECT_EQ(engine::perlin_noise(12.25f, 40.5f), engine::perlin_noise(12.25f + 256.0f, 40.5f - 256.0f));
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
