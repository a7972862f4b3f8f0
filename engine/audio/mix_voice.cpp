#include "engine/audio/mix_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/audio/ogg_decoder.h"

namespace orv {
namespace {

constexpr float MinPitch = 1.0f / 64;
constexpr float MaxPitch = 8.0f;

float Cubic(float xm1, float x0, float x1, float x2, float t) {
  const float c1 = 0.5f * (x1 - xm1);
  const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
  const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
  return ((c3 * t + c2) * t + c1) * t + x0;
}

}  // namespace

void MixVoice::FillWindow(std::int64_t keepFrom) {
  keepFrom = std::clamp<std::int64_t>(keepFrom, windowStart, windowStart + windowLength);
  const int drop = static_cast<int>(keepFrom - windowStart);
  if (drop > 0) {
    std::memmove(window, window + drop * channels,
                 static_cast<std::size_t>((windowLength - drop) * channels) * sizeof(float));
    windowStart = keepFrom;
    windowLength -= drop;
  }
  bool rewound = false;
  while (windowLength < WindowFrames && !streamEnded) {
    const std::size_t room = static_cast<std::size_t>((WindowFrames - windowLength) * channels);
    const int got = decoder->Read(std::span<float>(window + windowLength * channels, room));
    if (got > 0) {
      windowLength += got;
      rewound = false;
    } else if (loop && !rewound && decoder->Rewind()) {
      rewound = true;  // a second empty read right after a rewind means an empty stream
    } else {
      streamEnded = true;
    }
  }
}

void MixVoice::Fetch(std::int64_t frame, float& left, float& right) {
  const float* at = nullptr;
  if (decoder) {
    if (frame >= windowStart + windowLength && !streamEnded) FillWindow(frame - 3);
    if (frame >= windowStart && frame < windowStart + windowLength)
      at = window + (frame - windowStart) * channels;
  } else if (frames > 0) {
    if (loop) {
      frame %= frames;
      if (frame < 0) frame += frames;
      at = data + frame * channels;
    } else if (frame >= 0 && frame < frames) {
      at = data + frame * channels;
    }
  }
  if (!at) {
    left = right = 0;
    return;
  }
  left = at[0];
  right = channels > 1 ? at[1] : at[0];
}

bool MixVoice::Render(float* mix, int outFrames, int outputRate, float volume, float pitch) {
  if (detached) {
    volume = ownVolume;
    pitch = ownPitch;
  }
  const float target = std::clamp(volume, 0.0f, 1.0f) * volumeScale;
  if (gain < 0) gain = target;
  const double step = static_cast<double>(std::clamp(pitch, MinPitch, MaxPitch)) * rate /
                      static_cast<double>(outputRate);
  const float startGain = gain;
  const float gainStep = (target - startGain) / static_cast<float>(outFrames);
  // Streams know their true end only when the decoder reaches it.
  auto end = [&] {
    return decoder && streamEnded ? std::min<std::int64_t>(frames, windowStart + windowLength)
                                  : frames;
  };

  for (int i = 0; i < outFrames; ++i) {
    if (stopFrames == 0) return false;
    float envelope = 1;
    if (!loop) {
      const double left = (static_cast<double>(end()) - position) / step;
      if (left <= 0) return false;
      if (left < EndRampFrames) envelope = static_cast<float>(left / EndRampFrames);
    }
    if (age < RampInFrames) envelope *= static_cast<float>(age + 1) / RampInFrames;
    if (stopFrames > 0) envelope *= static_cast<float>(stopFrames--) / StopRampFrames;

    const double whole = std::floor(position);
    const auto k = static_cast<std::int64_t>(whole);
    const auto t = static_cast<float>(position - whole);
    float l[4], r[4];
    if (!decoder && k >= 1 && k + 2 < frames) {
      const float* at = data + (k - 1) * channels;  // the common case: all four frames inside
      for (int j = 0; j < 4; ++j, at += channels) {
        l[j] = at[0];
        r[j] = channels > 1 ? at[1] : at[0];
      }
    } else {
      for (int j = 0; j < 4; ++j) Fetch(k - 1 + j, l[j], r[j]);
    }
    const float g = (startGain + gainStep * static_cast<float>(i + 1)) * envelope;
    mix[2 * i] += Cubic(l[0], l[1], l[2], l[3], t) * g;
    mix[2 * i + 1] += Cubic(r[0], r[1], r[2], r[3], t) * g;

    position += step;
    if (loop && !decoder && frames > 0 && position >= static_cast<double>(frames))
      position -= static_cast<double>(frames);
    ++age;
  }
  gain = target;
  return true;
}

}  // namespace orv
