/*
 * Turns one seed into a repeatable stream of numbers: Seed fills two state words, NextU32 steps
 * them, and the floats, integers and disc points are derived from its output. The static Random
 * calls share the current engine's generator, so they need a current engine, and the order of
 * calls decides what each one gets.
 */
#include "engine/core/random.h"

#include "engine/core/engine.h"

namespace orv {
namespace {

// Advances x in place, so the two calls in Seed draw different words from one seed.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
  state_[0] = SplitMix(seed);
  state_[1] = SplitMix(seed);
}

// xorshift128+: fast, good enough for gameplay, identical everywhere.
std::uint32_t RandomGenerator::NextU32() {
  std::uint64_t s1 = state_[0];
  const std::uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<std::uint32_t>((state_[1] + s0) >> 32);
}

float RandomGenerator::Value() {
  // 24 random bits over [0, 2^24 - 1] mapped onto [0, 1], both ends reachable.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomGenerator::Range(int min, int max) {
  // An empty or reversed range gives min and leaves the state untouched.
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Scales 32 random bits to 0..span-1, so max is excluded: for Range(1, 4), span is 3 and a draw
  // of 2^31 gives 1.5, cut to 1, hence 2. The span fits in 32 bits, so the product cannot overflow
  // 64.
  return static_cast<int>(min + static_cast<std::int64_t>((span * NextU32()) >> 32));
}

glm::vec2 RandomGenerator::InsideUnitCircle() {
  // Points in the square's corners are redrawn, which keeps the disc evenly covered; each try uses
  // two draws, so the number consumed varies.
  for (;;) {
    glm::vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

void Random::InitState(std::uint64_t seed) { Engine::Current()->random().Seed(seed); }
float Random::value() { return Engine::Current()->random().Value(); }
float Random::Range(float min, float max) { return Engine::Current()->random().Range(min, max); }
int Random::Range(int min, int max) { return Engine::Current()->random().Range(min, max); }
glm::vec2 Random::insideUnitCircle() { return Engine::Current()->random().InsideUnitCircle(); }

}  // namespace orv
