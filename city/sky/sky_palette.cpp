#include "city/sky/sky_palette.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "city/sky/time_of_day.h"
#include "engine/noise.h"
#include "engine/texture2d.h"

namespace city {

namespace {

engine::Gradient Keys(std::initializer_list<engine::GradientKey> keys) { return engine::Gradient{keys}; }

glm::vec4 Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
glm::vec4 Grey(float v) { return {v, v, v, 1.0f}; }

}  // namespace

void ApplyAuthoredSky(TimeOfDay& tod) {
  const glm::vec4 dawnSky = Rgb(0.96f, 0.70f, 0.58f), daySky = Rgb(0.47f, 0.70f, 0.96f);
  const glm::vec4 duskSky = Rgb(0.98f, 0.58f, 0.38f), nightSky = Rgb(0.035f, 0.045f, 0.11f);
  tod.skyColour = Keys({{0.00f, dawnSky},
                        {0.07f, Rgb(0.66f, 0.80f, 0.95f)},
                        {0.25f, daySky},
                        {0.43f, Rgb(0.62f, 0.75f, 0.92f)},
                        {0.50f, duskSky},
                        {0.55f, Rgb(0.28f, 0.22f, 0.38f)},
                        {0.61f, nightSky},
                        {0.91f, nightSky},
                        {0.96f, Rgb(0.32f, 0.26f, 0.42f)},
                        {1.00f, dawnSky}});
  // Fog a little paler than the sky at the horizon, so far blocks melt into it.
  tod.fogColor = Keys({{0.00f, Rgb(0.90f, 0.74f, 0.66f)},
                       {0.08f, Rgb(0.74f, 0.82f, 0.92f)},
                       {0.25f, Rgb(0.70f, 0.80f, 0.93f)},
                       {0.44f, Rgb(0.76f, 0.80f, 0.88f)},
                       {0.50f, Rgb(0.92f, 0.64f, 0.50f)},
                       {0.56f, Rgb(0.24f, 0.20f, 0.32f)},
                       {0.62f, Rgb(0.06f, 0.07f, 0.14f)},
                       {0.90f, Rgb(0.06f, 0.07f, 0.14f)},
                       {0.96f, Rgb(0.34f, 0.28f, 0.40f)},
                       {1.00f, Rgb(0.90f, 0.74f, 0.66f)}});
  // Warm low sun, white at noon; the night half is a cold, weak moon.
  const glm::vec4 moon = Rgb(0.55f, 0.62f, 0.90f);
  tod.lightColour = Keys({{0.00f, Rgb(1.0f, 0.62f, 0.42f)},
                          {0.08f, Rgb(1.0f, 0.90f, 0.80f)},
                          {0.25f, Rgb(1.0f, 0.98f, 0.94f)},
                          {0.42f, Rgb(1.0f, 0.90f, 0.78f)},
                          {0.50f, Rgb(1.0f, 0.52f, 0.32f)},
                          {0.56f, moon},
                          {0.94f, moon},
                          {1.00f, Rgb(1.0f, 0.62f, 0.42f)}});
  tod.environmentColour = Keys({{0.00f, Rgb(0.42f, 0.36f, 0.40f)},
                                {0.10f, Rgb(0.44f, 0.47f, 0.54f)},
                                {0.25f, Rgb(0.46f, 0.49f, 0.56f)},
                                {0.44f, Rgb(0.44f, 0.44f, 0.50f)},
                                {0.50f, Rgb(0.42f, 0.32f, 0.35f)},
                                {0.57f, Rgb(0.13f, 0.14f, 0.24f)},
                                {0.93f, Rgb(0.13f, 0.14f, 0.24f)},
                                {1.00f, Rgb(0.50f, 0.42f, 0.46f)}});
  tod.lightBrightness = Keys({{0.00f, Grey(0.35f)},
                              {0.10f, Grey(1.0f)},
                              {0.40f, Grey(1.0f)},
                              {0.50f, Grey(0.35f)},
                              {0.56f, Grey(0.0f)},
                              {0.94f, Grey(0.0f)},
                              {1.00f, Grey(0.35f)}});
  tod.minLight = 0.15f;
  tod.maxLight = 0.8f;
  // Lamps, windows and bike lights come on just after sunset and go off at dawn.
  const glm::vec4 off = Grey(0.0f), glow = Rgb(1.0f, 0.78f, 0.42f);
  tod.streetlightColour = Keys({{0.00f, off}, {0.50f, off}, {0.56f, glow}, {0.95f, glow}, {0.99f, off}, {1.00f, off}});
  tod.bikeLightActive = Keys({{0.00f, off}, {0.52f, off}, {0.53f, Grey(1.0f)}, {0.97f, Grey(1.0f)}, {0.98f, off}});
  tod.cloudCol = Keys({{0.00f, Rgb(1.0f, 0.80f, 0.72f, 0.85f)},
                       {0.10f, Rgb(1.0f, 1.0f, 1.0f, 0.90f)},
                       {0.42f, Rgb(1.0f, 0.98f, 0.95f, 0.90f)},
                       {0.50f, Rgb(1.0f, 0.66f, 0.52f, 0.85f)},
                       {0.58f, Rgb(0.22f, 0.24f, 0.34f, 0.55f)},
                       {0.92f, Rgb(0.22f, 0.24f, 0.34f, 0.55f)},
                       {1.00f, Rgb(1.0f, 0.80f, 0.72f, 0.85f)}});
  tod.nightTransition = Keys({{0.00f, off}, {0.50f, off}, {0.60f, Grey(1.0f)}, {0.92f, Grey(1.0f)}, {1.00f, off}});
  // By night the art's emission map (lit windows and lamp glass only) glows
  // faintly under the palette's emission colour and the light overlay turns warm.
  tod.nightColorA = Rgb(0.0f, 0.0f, 0.0f);
  tod.nightColorB = Rgb(0.05f, 0.06f, 0.12f);
  tod.nightColorC = Rgb(1.0f, 1.0f, 1.0f, 0.0f);
  tod.nightColorD = Rgb(1.0f, 0.95f, 0.85f, 0.95f);
  tod.acidFogCol = Rgb(0.45f, 0.95f, 0.35f);
}

std::shared_ptr<engine::Texture2D> MakeCloudTexture(int size, int seed) {
  std::shared_ptr<engine::Texture2D> tex = engine::Texture2D::create(size, size, true);
  const size_t n = static_cast<size_t>(size) * static_cast<size_t>(size);
  std::vector<glm::vec4> px(n);
  const float s = static_cast<float>(size);
  const float period = 4.0f;  // lattice cells across the picture, so it tiles
  const float shift = static_cast<float>(seed) * 17.0f;
  // Four octaves, each blended with its copies one period over, so opposite
  // edges meet and the picture tiles. Each copy is one whole grid of noise.
  std::vector<float> sum(n, 0.0f), grid(n), xs(static_cast<size_t>(size)), ys(static_cast<size_t>(size));
  float amp = 0.5f, freq = 1.0f, norm = 0.0f;
  for (int o = 0; o < 4; ++o) {
    const float w = period * freq;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        for (int i = 0; i < size; ++i) {
          const float t = static_cast<float>(i) / s * period * freq;
          xs[static_cast<size_t>(i)] = t - (dx ? w : 0.0f) + shift;
          ys[static_cast<size_t>(i)] = t - (dy ? w : 0.0f);
        }
        engine::perlin_noise_grid(xs, ys, grid.data());
        for (int y = 0; y < size; ++y) {
          const float fy = static_cast<float>(y) / s * period * freq / w;
          const float wy = dy ? fy : 1 - fy;
          for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / s * period * freq / w;
            const size_t k = static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
            sum[k] += grid[k] * (dx ? fx : 1 - fx) * wy * amp;
          }
        }
      }
    norm += amp;
    amp *= 0.5f;
    freq *= 2.0f;
  }
  for (size_t k = 0; k < n; ++k) {
    const float v = sum[k] / norm;  // about 0.5 +- 0.2
    // Only the upper part of the noise becomes cloud: clear sky between.
    const float a = std::clamp((v - 0.52f) / 0.14f, 0.0f, 1.0f);
    const float shade = 0.86f + 0.14f * a;  // thicker parts a little brighter
    px[k] = glm::vec4(shade, shade, shade, a * a * (3 - 2 * a));
  }
  tex->set_pixels(px);
  return tex;
}

}  // namespace city
