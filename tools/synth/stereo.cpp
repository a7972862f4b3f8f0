/*
 * Mixes mono notes into stereo buffers and derives reverb and echo layers from them. Add places
 * sounds in a buffer that either grows or wraps, and AddStereo sums whole layers. Reverb and Echo
 * return only the wet signal, at the input's length, so the caller mixes it back in and a tail
 * past the end is cut unless the input leaves room for it. The left and right vectors are kept
 * equal in length, since size() reads only the left.
 */
#include "stereo.h"

#include <algorithm>
#include <array>

namespace synth {

Stereo Stereo::Loop(int frames) {
  Stereo s;
  s.l.assign(static_cast<std::size_t>(frames), 0.0f);
  s.r.assign(static_cast<std::size_t>(frames), 0.0f);
  s.circular = true;
  return s;
}

// Pan maps to an angle from 0 to a quarter turn: -1 gives gains (1, 0), 0 gives about (0.707,
// 0.707).
void Stereo::Add(const Mono& mono, long startFrame, double pan, double gain) {
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1) * Pi / 4;
  const double gl = std::cos(angle) * gain;  // constant power: -3 dB each side at the centre
  const double gr = std::sin(angle) * gain;
  if (!circular) {
    const std::size_t need = static_cast<std::size_t>(std::max(0L, startFrame)) + mono.size();
    if (l.size() < need) {
      l.resize(need, 0.0f);
      r.resize(need, 0.0f);
    }
  }
  const long n = static_cast<long>(l.size());
  for (std::size_t i = 0; i < mono.size(); ++i) {
    long at = startFrame + static_cast<long>(i);
    // The second modulo handles negative positions, where % keeps the sign: with n = 100, -5
    // becomes 95 and 250 becomes 50.
    if (circular)
      at = ((at % n) + n) % n;
    else if (at < 0)
      continue;
    l[static_cast<std::size_t>(at)] += static_cast<float>(mono[i] * gl);
    r[static_cast<std::size_t>(at)] += static_cast<float>(mono[i] * gr);
  }
}

// Grows to fit `other` even when circular, so a longer layer lengthens a loop instead of wrapping.
void Stereo::AddStereo(const Stereo& other, double gain) {
  if (l.size() < other.size()) {
    l.resize(other.size(), 0.0f);
    r.resize(other.size(), 0.0f);
  }
  for (std::size_t i = 0; i < other.size(); ++i) {
    l[i] += static_cast<float>(other.l[i] * gain);
    r[i] += static_cast<float>(other.r[i] * gain);
  }
}

float Stereo::Peak() const {
  float p = 0;
  for (std::size_t i = 0; i < size(); ++i) p = std::max({p, std::fabs(l[i]), std::fabs(r[i])});
  return p;
}

void Stereo::Scale(double gain) {
  for (std::size_t i = 0; i < size(); ++i) {
    l[i] = static_cast<float>(l[i] * gain);
    r[i] = static_cast<float>(r[i] * gain);
  }
}

namespace {

class Comb {
 public:
  explicit Comb(int length) : buffer_(static_cast<std::size_t>(length), 0.0) {}
  double Process(double x, double feedback, double damp) {
    const double out = buffer_[at_];
    // One-pole low-pass inside the feedback path: each trip round the buffer loses more treble,
    // and damp 0 leaves it unfiltered.
    store_ = out * (1 - damp) + store_ * damp;
    buffer_[at_] = x + store_ * feedback;
    at_ = (at_ + 1) % buffer_.size();
    return out;
  }

 private:
  std::vector<double> buffer_;
  std::size_t at_ = 0;
  double store_ = 0;
};

class AllPass {
 public:
  explicit AllPass(int length) : buffer_(static_cast<std::size_t>(length), 0.0) {}
  double Process(double x) {
    const double delayed = buffer_[at_];
    const double out = delayed - x;
    buffer_[at_] = x + delayed * 0.5;
    at_ = (at_ + 1) % buffer_.size();
    return out;
  }

 private:
  std::vector<double> buffer_;
  std::size_t at_ = 0;
};

}  // namespace

Stereo Reverb(const Stereo& in, const RoomSettings& room) {
  // Delay lengths (frames at 44.1 kHz) of the classic room; mutually prime so echoes don't stack.
  constexpr std::array<int, 8> combs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  constexpr std::array<int, 4> passes{556, 441, 341, 225};
  Stereo out;
  out.l.assign(in.size(), 0.0f);
  out.r.assign(in.size(), 0.0f);
  for (int side = 0; side < 2; ++side) {
    // Longer delays on the right decorrelate the sides although both hear the same input: with
    // spread 23, 1116 becomes 1139.
    const int extra = side ? static_cast<int>(room.spread) : 0;
    std::vector<Comb> c;
    std::vector<AllPass> a;
    for (int len : combs) c.emplace_back(len + extra);
    for (int len : passes) a.emplace_back(len + extra);
    std::vector<float>& dst = side ? out.r : out.l;
    for (std::size_t i = 0; i < in.size(); ++i) {
      // The small factor offsets the comb build-up: at feedback 0.84 a steady input gains 1 / 0.16
      // = 6.25 per comb, 50 over eight, so 0.75 after scaling.
      const double x = 0.5 * (in.l[i] + in.r[i]) * 0.015;  // the room hears the mono sum
      double y = 0;
      for (Comb& comb : c) y += comb.Process(x, room.size, room.damp);
      for (AllPass& pass : a) y = pass.Process(y);
      dst[i] = static_cast<float>(y);
    }
  }
  return out;
}

Stereo Echo(const Stereo& in, double delaySeconds, double feedback, double toneHz) {
  const auto d = static_cast<std::size_t>(Frames(delaySeconds));
  Stereo out;
  out.l.assign(in.size(), 0.0f);
  out.r.assign(in.size(), 0.0f);
  std::vector<double> bl(d, 0.0), br(d, 0.0);
  OnePole tl, tr;
  std::size_t at = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Both delayed samples are read before either slot is overwritten. Input enters the left line
    // only, so an impulse returns left after d frames, right after 2d, then left after 3d.
    const double el = bl[at], er = br[at];
    // Ping-pong: what comes back on one side is fed to the other.
    bl[at] = tl.Low(0.5 * (in.l[i] + in.r[i]) + er * feedback, toneHz);
    br[at] = tr.Low(el * feedback, toneHz);
    out.l[i] = static_cast<float>(el);
    out.r[i] = static_cast<float>(er);
    at = (at + 1) % d;
  }
  return out;
}

}  // namespace synth
