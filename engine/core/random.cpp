/*
 * Turns draws of a 64-bit Mersenne Twister into bounded integers and floats; an empty or reversed
 * range returns lo without using up a draw.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace engine {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened before subtracting, as hi - lo can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(gen_() % span));
}

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  // 24 random bits give every float step in [0, 1] including 1.
  const double u = static_cast<double>(gen_() >> 40) / static_cast<double>((1ull << 24) - 1);
  return static_cast<float>(lo + (hi - lo) * u);
}

Random& random() { return Engine::current().random(); }

}  // namespace engine
