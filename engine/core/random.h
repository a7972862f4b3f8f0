// Random: the one global generator (seedable). Float ranges are inclusive, int ranges exclude
// the maximum (and return the minimum when both are equal). The mapping from raw bits to values
// is our own, so a seed gives the same run on every platform and standard library.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace orv {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0x0C0FFEE) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  float Value();                      // [0, 1] inclusive
  float Range(float min, float max);  // [min, max] inclusive
  int Range(int min, int max);        // [min, max)
  glm::vec2 InsideUnitCircle();

 private:
  std::uint64_t state_[2] = {0, 0};
};

class Random {
 public:
  static void InitState(std::uint64_t seed);
  static float value();
  static float Range(float min, float max);
  static int Range(int min, int max);
  static glm::vec2 insideUnitCircle();
};

}  // namespace orv
