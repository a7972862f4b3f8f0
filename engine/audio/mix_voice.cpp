#include "engine/audio/mix_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/audio/ogg_decoder.h"
#include "engine/audio/pcm_buffer.h"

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

float MixVoice::Sample(std::int64_t index) const {
  return data16 ? Int16Sample(data16[index]) : data[index];
}

void MixVoice::Fetch(std::int64_t frame, float& left, float& right) {
  left = right = 0;
  if (decoder) {
    if (frame >= windowStart + windowLength && !streamEnded) FillWindow(frame - 3);
    if (frame >= windowStart && frame < windowStart + windowLength) {
      const float* at = window + (frame - windowStart) * channels;
      left = at[0];
      right = channels > 1 ? at[1] : at[0];
    }
    return;
  }
  if (frames <= 0) return;
  if (loop) {
    frame %= frames;
    if (frame < 0) frame += frames;
  } else if (frame < 0 || frame >= frames) {
    return;
  }
  left = Sample(frame * channels);
  right = channels > 1 ? Sample(frame * channels + 1) : left;
}

namespace {

// The steady stretch of a voice: every tap inside the clip, no envelope, no wrap. One loop per
// channel count, with no branch per frame, so the compiler keeps it tight. `data` holds the
// clip's frames from frame `base` on.
template <int Channels>
void MixRun(const float* data, std::int64_t base, double& position, double step, float startGain,
            float gainStep, int from, int count, float* mix) {
  // Positions here are at least 1, so truncating is flooring; the frame number runs as a float
  // (exact below 2^24) so the gain is computed as the general path computes it.
  float frame = static_cast<float>(from + 1);
  for (int i = from; i < from + count; ++i, frame += 1.0f) {
    const auto k = static_cast<std::int64_t>(position);
    const auto t = static_cast<float>(position - static_cast<double>(k));
    const float* at = data + (k - 1 - base) * Channels;
    const float g = startGain + gainStep * frame;
    if constexpr (Channels == 1) {
      const float v = Cubic(at[0], at[1], at[2], at[3], t) * g;
      mix[2 * i] += v;
      mix[2 * i + 1] += v;
    } else {
      mix[2 * i] += Cubic(at[0], at[2], at[4], at[6], t) * g;
      mix[2 * i + 1] += Cubic(at[1], at[3], at[5], at[7], t) * g;
    }
    position += step;
  }
}

// The steady stretch of a clip of `frames` 16-bit frames: in pieces whose taps fit a scratch of
// floats, converted first (a loop the compiler vectorises) and then mixed by the float loop, so
// it sounds to the bit as the float clip and costs little more.
template <int Channels>
void MixRun16(const std::int16_t* data, std::int64_t frames, double& position, double step,
              float startGain, float gainStep, int from, int count, float* mix) {
  constexpr int ScratchFrames = 1024;
  float scratch[ScratchFrames * Channels];
  // A piece of n output frames reads at most n × step + 5 frames from its first tap.
  const int piece = std::max(1, static_cast<int>((ScratchFrames - 6) / step));
  for (int done = 0; done < count;) {
    const int n = std::min(count - done, piece);
    const std::int64_t first = static_cast<std::int64_t>(position) - 1;
    const auto reach = static_cast<std::int64_t>(static_cast<double>(n) * step) + 6;
    const std::int64_t last = std::min({first + reach, first + ScratchFrames, frames});
    const std::int16_t* in = data + first * Channels;
    const int samples = static_cast<int>(last - first) * Channels;
    for (int j = 0; j < samples; ++j) scratch[j] = Int16Sample(in[j]);
    MixRun<Channels>(scratch, first, position, step, startGain, gainStep, from + done, n, mix);
    done += n;
  }
}

}  // namespace

// Frames from output frame `i` on (at most `left`) that need no per-frame care: past the fade-in,
// not stopping, all four taps inside the decoded clip, short of the end fade and of a loop's wrap.
int MixVoice::SteadyFrames(double step, int left) const {
  if (!steadyRuns || decoder || stopFrames >= 0 || frames < 4 || position < 1) return 0;
  if (paused || pauseLevel < PauseRampFrames) return 0;
  if (age < RampInFrames) return 0;
  // The last position whose taps k - 1 .. k + 2 are all inside: k + 2 < frames.
  double limit = static_cast<double>(frames - 2) - 1e-6;
  if (!loop) limit = std::min(limit, static_cast<double>(frames) - EndRampFrames * step);
  if (position >= limit) return 0;
  // One frame of margin for the rounding of the running sum.
  const double n = std::floor((limit - position) / step) - 1;
  return n <= 0 ? 0 : static_cast<int>(std::min<double>(n, left));
}

bool MixVoice::Render(float* mix, int outFrames, int outputRate, float volume, float pitch) {
  // A held voice is silent, so a stop ends it at once.
  if (held()) return stopFrames < 0;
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
    // Other layouts read only their first two channels: they take the general path.
    const int run = channels <= 2 ? SteadyFrames(step, outFrames - i) : 0;
    if (run > 0) {
      if (data16 && channels == 1)
        MixRun16<1>(data16, frames, position, step, startGain, gainStep, i, run, mix);
      else if (data16)
        MixRun16<2>(data16, frames, position, step, startGain, gainStep, i, run, mix);
      else if (channels == 1)
        MixRun<1>(data, 0, position, step, startGain, gainStep, i, run, mix);
      else
        MixRun<2>(data, 0, position, step, startGain, gainStep, i, run, mix);
      age += run;
      i += run;
      if (i >= outFrames) break;
    }
    if (stopFrames == 0) return false;
    float envelope = 1;
    if (paused) {
      if (pauseLevel == 0) break;  // held from here: the rest of the block stays silent
      envelope = static_cast<float>(pauseLevel--) / PauseRampFrames;
    } else if (pauseLevel < PauseRampFrames) {
      envelope = static_cast<float>(++pauseLevel) / PauseRampFrames;
    }
    if (!loop) {
      const double left = (static_cast<double>(end()) - position) / step;
      if (left <= 0) return false;
      if (left < EndRampFrames) envelope *= static_cast<float>(left / EndRampFrames);
    }
    if (age < RampInFrames) envelope *= static_cast<float>(age + 1) / RampInFrames;
    if (stopFrames > 0) envelope *= static_cast<float>(stopFrames--) / StopRampFrames;

    const double whole = std::floor(position);
    const auto k = static_cast<std::int64_t>(whole);
    const auto t = static_cast<float>(position - whole);
    float l[4], r[4];
    if (!decoder && k >= 1 && k + 2 < frames) {
      std::int64_t at = (k - 1) * channels;  // all four frames inside
      for (int j = 0; j < 4; ++j, at += channels) {
        l[j] = Sample(at);
        r[j] = channels > 1 ? Sample(at + 1) : l[j];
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
