// Test signals and measurements for the audio tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace orv::test {

// A mono sine clip: `seconds` long, `hz`, peak `amplitude`.
inline std::shared_ptr<AudioClip> SineClip(float hz, float amplitude, double seconds,
                                           int rate = 44100, const char* name = "sine") {
  const int frames = static_cast<int>(seconds * rate);
  auto clip = AudioClip::Create(name, frames, 1, rate);
  std::vector<float> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    s[static_cast<std::size_t>(i)] =
        amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  clip->SetData(s, 0);
  return clip;
}

// A mono clip holding one value throughout.
inline std::shared_ptr<AudioClip> ConstantClip(float value, int frames, int rate = 44100) {
  auto clip = AudioClip::Create("constant", frames, 1, rate);
  std::vector<float> s(static_cast<std::size_t>(frames), value);
  clip->SetData(s, 0);
  return clip;
}

// Renders `frames` stereo frames and returns the left channel (or the right one).
inline std::vector<float> RenderChannel(Mixer& mixer, int frames, int channel = 0) {
  std::vector<float> stereo(static_cast<std::size_t>(2 * frames));
  mixer.Render(stereo.data(), frames);
  std::vector<float> out(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    out[static_cast<std::size_t>(i)] = stereo[static_cast<std::size_t>(2 * i + channel)];
  return out;
}

inline std::vector<float> Slice(const std::vector<float>& s, std::size_t from, std::size_t count) {
  return std::vector<float>(
      s.begin() + static_cast<std::ptrdiff_t>(from),
      s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), from + count)));
}

inline float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

// Frequency from the upward zero crossings, interpolated between samples.
inline double Frequency(const std::vector<float>& s, int rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double at = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * rate / (last - first);
}

// Largest difference between neighbouring samples: a click shows as a jump.
inline float LargestStep(const std::vector<float>& s) {
  float m = 0;
  for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
  return m;
}

}  // namespace orv::test
