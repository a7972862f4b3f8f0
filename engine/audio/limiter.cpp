#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace orv {

Limiter::Limiter(int sampleRate)
    : holdFrames_(sampleRate /
                  20),  // 50 ms: steady loud tones get a steady gain, not a wobble
                        // Within LookAhead frames the gain covers 99.9 % of a step down.
      attack_(1.0f - std::pow(0.001f, 1.0f / LookAhead)),
      release_(1.0f - std::exp(-1.0f / (0.15f * static_cast<float>(sampleRate)))) {
  need_.fill(1.0f);
}

float Limiter::SoftClip(float x) {
  const float a = std::fabs(x);
  if (a <= Knee) return x;
  const float y = Knee + (1.0f - Knee) * std::tanh((a - Knee) / (1.0f - Knee));
  return std::copysign(y, x);
}

void Limiter::Process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // The gain this frame needs, and the lowest any frame inside the look-ahead window needs.
    // The window is scanned only while it holds a frame over the threshold: a quiet window
    // needs gain 1, known from the count alone.
    float& slotNeed = need_[static_cast<std::size_t>(at_)];
    loud_ -= slotNeed < 1.0f ? 1 : 0;
    slotNeed = peak > Threshold ? Threshold / peak : 1.0f;
    loud_ += slotNeed < 1.0f ? 1 : 0;
    float target = 1.0f;
    if (loud_ > 0)
      for (float n : need_) target = std::min(target, n);

    if (target < gain_) {
      gain_ += (target - gain_) * attack_;
      hold_ = holdFrames_;
    } else if (hold_ > 0) {
      --hold_;
    } else {
      gain_ += (target - gain_) * release_;
    }

    // Out goes the frame that entered LookAhead frames ago.
    const std::size_t slot = static_cast<std::size_t>(2 * at_);
    const float outL = delay_[slot];
    const float outR = delay_[slot + 1];
    delay_[slot] = l;
    delay_[slot + 1] = r;
    at_ = (at_ + 1) % LookAhead;
    l = SoftClip(outL * gain_);
    r = SoftClip(outR * gain_);
  }
}

}  // namespace orv
