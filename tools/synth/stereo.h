// Stereo buffers for the music (and the few effects with a room): placement with constant-power
// panning, an optional circular length so tails past the end wrap to the start (seamless loops),
// and a Schroeder-style reverb and echo that can run "around the loop".
#pragma once

#include <vector>

#include "dsp.h"

namespace synth {

struct Stereo {
  std::vector<float> l, r;
  bool circular = false;  // Add wraps past the end instead of growing

  static Stereo Loop(int frames);
  std::size_t size() const { return l.size(); }
  // Adds `mono` at `startFrame` with pan -1 (left) .. 1 (right) and `gain`.
  void Add(const Mono& mono, long startFrame, double pan, double gain);
  void AddStereo(const Stereo& other, double gain);
  float Peak() const;
  void Scale(double gain);
};

// Freeverb-like room: eight damped combs into four all-passes per side.
struct RoomSettings {
  double size = 0.84;  // comb feedback
  double damp = 0.35;  // high-frequency loss in the tail, 0..1
  double spread = 23;  // extra delay on the right side, frames
};
Stereo Reverb(const Stereo& in, const RoomSettings& room);
// Ping-pong echo: `delaySeconds` apart, each repeat × feedback and darker.
Stereo Echo(const Stereo& in, double delaySeconds, double feedback, double toneHz);
// Runs an effect over a circular buffer so its state at the loop start equals its state at the
// end: the loop is processed twice and the second pass kept.
template <class F>
Stereo AroundTheLoop(const Stereo& loop, F effect) {
  Stereo twice;
  twice.l = loop.l;
  twice.r = loop.r;
  twice.l.insert(twice.l.end(), loop.l.begin(), loop.l.end());
  twice.r.insert(twice.r.end(), loop.r.begin(), loop.r.end());
  Stereo out = effect(twice);
  Stereo second = Stereo::Loop(static_cast<int>(loop.size()));
  std::copy(out.l.begin() + static_cast<long>(loop.size()), out.l.end(), second.l.begin());
  std::copy(out.r.begin() + static_cast<long>(loop.size()), out.r.end(), second.r.begin());
  return second;
}

}  // namespace synth
