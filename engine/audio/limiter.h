// Limiter: keeps the stereo mix inside [-1, 1] without hard clipping. A look-ahead peak limiter
// (the gain comes down over LookAhead frames before a loud peak leaves the delay line, holds,
// then recovers slowly) brings peaks to Threshold; a soft clipper catches what is left, bending
// smoothly towards ±1 above its knee. Quiet mixes pass unchanged, only LookAhead frames later.
// Audio thread (or whichever single thread renders).
#pragma once

#include <array>

namespace orv {

class Limiter {
 public:
  static constexpr int LookAhead = 32;        // frames of delay (0.7 ms at 44.1 kHz)
  static constexpr float Threshold = 0.891f;  // -1 dBFS: peaks are brought down to this
  static constexpr float Knee = 0.9f;         // soft clipping starts here

  explicit Limiter(int sampleRate);

  // In place, `frames` interleaved stereo frames.
  void Process(float* stereo, int frames);
  float gain() const { return gain_; }  // current gain reduction factor, 1 when idle

  static float SoftClip(float x);

 private:
  std::array<float, 2 * LookAhead> delay_{};  // stereo ring
  std::array<float, LookAhead> need_{};       // required gain of each delayed frame
  int loud_ = 0;                              // frames in need_ below 1
  int at_ = 0;
  float gain_ = 1;
  int hold_ = 0;
  int holdFrames_;
  float attack_;   // per-frame approach factor towards a lower gain
  float release_;  // per-frame approach factor towards a higher gain
};

}  // namespace orv
