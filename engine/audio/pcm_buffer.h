// PcmBuffer: decoded audio as interleaved 32-bit floats in [-1, 1], with its layout; or, for a
// 16-bit integer source read with its samples kept, those samples at half the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

// The float a 16-bit sample stands for: exactly sample / 32768.
inline float Int16Sample(std::int16_t sample) {
  return static_cast<float>(sample) * (1.0f / 32768.0f);
}

struct PcmBuffer {
  int channels = 0;
  int sampleRate = 0;          // frames per second
  std::vector<float> samples;  // interleaved: frame f, channel c at f * channels + c
  // Instead of `samples` (which is then empty): the same layout, sample i being exactly
  // samples16[i] / 32768.
  std::vector<std::int16_t> samples16;

  std::size_t frames() const {
    const std::size_t n = samples16.empty() ? samples.size() : samples16.size();
    return channels > 0 ? n / static_cast<std::size_t>(channels) : 0;
  }
};

}  // namespace orv
