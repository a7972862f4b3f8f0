// PcmBuffer: decoded audio as interleaved 32-bit floats in [-1, 1], with its layout.
#pragma once

#include <cstddef>
#include <vector>

namespace orv {

struct PcmBuffer {
  int channels = 0;
  int sampleRate = 0;          // frames per second
  std::vector<float> samples;  // interleaved: frame f, channel c at f * channels + c

  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

}  // namespace orv
