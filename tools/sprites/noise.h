// Deterministic randomness: a splitmix64 generator and lattice value noise.
#pragma once

#include <cstdint>

#include "art_math.h"

namespace orv::art {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint64_t state_;
};

// Smooth value noise in [0, 1] over an integer lattice.
float ValueNoise(Vec3 p, uint32_t seed);
// Fractal sum of value noise octaves, normalised to [0, 1].
float Fbm(Vec3 p, int octaves, uint32_t seed, float gain = 0.5f);

}  // namespace orv::art
