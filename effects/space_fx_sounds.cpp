// SpaceFX's synthesised sounds: a whoosh (filtered noise swelling and fading over a falling low
// tone) and a sparkle (three bell-like sines entering one after another). They keep bursts and the
// warp audible when the named clips are missing. Computed in 32-bit floats from fixed formulas and
// a fixed seed, so every host makes identical samples.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "effects/space_fx.h"

namespace orv {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

int SampleCount(float seconds) {
  return static_cast<int>(seconds * static_cast<float>(SpaceFX::SampleRate));
}

std::shared_ptr<AudioClip> MakeClip(const char* name, const std::vector<float>& samples) {
  auto clip = AudioClip::Create(name, static_cast<int>(samples.size()), 1, SpaceFX::SampleRate);
  if (clip) clip->SetData(samples, 0);
  return clip;
}

// Uniform values in [0, 1) from the standard Mersenne Twister, whose output sequence is fixed by
// the language standard (unlike the library's distributions).
class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : engine_(seed) {}
  float Next() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 engine_;
};

}  // namespace

std::shared_ptr<AudioClip> SpaceFX::SynthWhoosh(float seconds) {
  const int n = SampleCount(seconds);
  std::vector<float> samples(static_cast<std::size_t>(std::max(0, n)));
  NoiseSource random(7);
  float phase = 0;
  float noise = 0;
  for (int i = 0; i < n; ++i) {
    const float r = random.Next();
    const float x = static_cast<float>(i) / static_cast<float>(n);
    const float k = 0.02f + 0.33f * Clamp01(std::sin(Pi * x));
    const float e = std::sin(Pi * Clamp01(1.3f * x));
    const float f = 90.0f - 52.0f * Clamp01(x);
    phase += 2 * Pi * f / static_cast<float>(SampleRate);
    const float tone = x > 0.45f ? std::sin(phase) * std::exp(-7.0f * (x - 0.45f)) : 0.0f;
    const float white = static_cast<float>(2.0 * static_cast<double>(r) - 1.0);
    noise += k * (white - noise);
    samples[static_cast<std::size_t>(i)] = e * noise * 0.8f + tone * 0.7f;
  }
  return MakeClip("Whoosh", samples);
}

std::shared_ptr<AudioClip> SpaceFX::SynthSparkle(float seconds) {
  static constexpr float Notes[3] = {1318.5f, 1760.0f, 2637.0f};  // E6, A6, E7
  const int n = SampleCount(seconds);
  std::vector<float> samples(static_cast<std::size_t>(std::max(0, n)));
  for (int i = 0; i < n; ++i) {
    const float time = static_cast<float>(i) / static_cast<float>(SampleRate);
    float sum = 0;
    for (int j = 0; j < 3; ++j) {
      const float start = 0.05f * static_cast<float>(j);
      // The phase counts from the start of the clip, not from the note's entry.
      if (time >= start)
        sum += std::sin(2 * Pi * Notes[j] * time) * std::exp(-9.0f * (time - start));
    }
    samples[static_cast<std::size_t>(i)] = 0.25f * sum;
  }
  return MakeClip("Sparkle", samples);
}

}  // namespace orv
