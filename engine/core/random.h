// The engine's one seeded random source. Integer ranges exclude the upper
// bound; float ranges include both ends. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { init_state(seed); }
  void init_state(uint64_t seed) {
    seed_ = seed;
    gen_.seed(seed);
  }
  uint64_t seed() const { return seed_; }

  // [lo, hi) for integers; lo when hi <= lo.
  int range(int lo, int hi);
  // [lo, hi] for floats.
  float range(float lo, float hi);
  // [0, 1].
  float value() { return range(0.0f, 1.0f); }
  // A raw 32-bit draw, for seeds.
  uint32_t next_u32() { return static_cast<uint32_t>(gen_()); }

 private:
  uint64_t seed_ = 1;
  std::mt19937_64 gen_;
};

// The current engine's random source.
Random& random();

}  // namespace engine
