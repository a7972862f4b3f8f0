/*
 * Hashes integer lattice corners into repeatable values and blends them into smooth 3D noise.
 * ValueNoise eases between the eight corners around a point, and Fbm sums octaves of it, each 2.03
 * times finer, then divides by the summed amplitudes. No state is kept, so equal inputs give equal
 * results.
 */
#include "noise.h"

#include <cmath>

namespace orv::art {

namespace {

uint32_t Hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

float Lattice(int x, int y, int z, uint32_t seed) {
  // The shift leaves 24 bits, at most 16777215, so the result spans 0 to 1 with both ends
  // reachable.
  return static_cast<float>(Hash(x, y, z, seed) >> 8) * (1.0f / 16777215.0f);
}

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

}  // namespace

float ValueNoise(Vec3 p, uint32_t seed) {
  // Floor, not a bare cast, which truncates towards zero: -0.3 belongs to cell -1 with fraction
  // 0.7.
  float fx = std::floor(p.x);
  float fy = std::floor(p.y);
  float fz = std::floor(p.z);
  int x = static_cast<int>(fx);
  int y = static_cast<int>(fy);
  int z = static_cast<int>(fz);
  float u = Fade(p.x - fx);
  float v = Fade(p.y - fy);
  float w = Fade(p.z - fz);
  float c[2];
  for (int k = 0; k < 2; ++k) {
    float a = Lerp(Lattice(x, y, z + k, seed), Lattice(x + 1, y, z + k, seed), u);
    float b = Lerp(Lattice(x, y + 1, z + k, seed), Lattice(x + 1, y + 1, z + k, seed), u);
    c[k] = Lerp(a, b, v);
  }
  return Lerp(c[0], c[1], w);
}

float Fbm(Vec3 p, int octaves, uint32_t seed, float gain) {
  float sum = 0.0f;
  float norm = 0.0f;
  float amp = 1.0f;
  // Each octave is turned and shifted so lattice axes do not line up between octaves.
  const float c = std::cos(0.61f);
  const float s = std::sin(0.61f);
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(p, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    amp *= gain;
    p = Vec3{(c * p.x - s * p.y) * 2.03f + 17.1f, (s * p.x + c * p.y) * 2.03f + 5.3f,
             p.z * 2.03f + 3.7f};
  }
  // Needs at least one octave, or this is 0 / 0.
  return sum / norm;
}

}  // namespace orv::art
