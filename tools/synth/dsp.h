// Small deterministic DSP toolkit for the sound and music generator: a seeded random source,
// oscillators, envelopes, filters and buffer helpers. Everything is plain arithmetic on doubles
// (no clock, no global state), so the same code writes the same samples on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr int Rate = 44100;
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

using Mono = std::vector<float>;

// Frequency of a MIDI note number (A4 = 69 = 440 Hz), equal temperament.
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double Semitones(double s) { return std::pow(2.0, s / 12.0); }
inline double Clamp01(double x) { return x < 0 ? 0 : x > 1 ? 1 : x; }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline int Frames(double seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

// xorshift64*: tiny, fast, and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  double Uniform() {
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
  }  // [0, 1)
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  double Bipolar() { return 2 * Uniform() - 1; }
  int Int(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }  // [0, n)

 private:
  std::uint64_t s_;
};

// One-pole low-pass; cutoff may change per sample.
class OnePole {
 public:
  double Low(double x, double hz) {
    const double a = 1 - std::exp(-TwoPi * hz / Rate);
    y_ += a * (x - y_);
    return y_;
  }
  double High(double x, double hz) { return x - Low(x, hz); }

 private:
  double y_ = 0;
};

// RBJ biquad (low-pass, band-pass, high-pass) with per-sample coefficient updates allowed.
class Biquad {
 public:
  enum class Kind { Low, Band, High };
  double Process(double x, Kind kind, double hz, double q) {
    hz = std::fmin(hz, Rate * 0.45);
    const double w = TwoPi * hz / Rate;
    const double cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
    double b0, b1, b2;
    switch (kind) {
      case Kind::Low:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
      case Kind::Band:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
      default:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
    }
    const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    const double y = (b0 * x + b1 * x1_ + b2 * x2_ - a1 * y1_ - a2 * y2_) / a0;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Envelope pieces, t in seconds from the start of the sound.
inline double Attack(double t, double seconds) { return seconds <= 0 ? 1 : Clamp01(t / seconds); }
inline double Decay(double t, double tau) { return std::exp(-t / tau); }
// Smooth (raised-cosine) rise from 0 to 1 over [a, b].
inline double Smooth(double t, double a, double b) {
  if (t <= a) return 0;
  if (t >= b) return 1;
  return 0.5 - 0.5 * std::cos(Pi * (t - a) / (b - a));
}
// Attack, hold, release: 1 inside [attack, length - release], smooth at both ends.
inline double Window(double t, double length, double attack, double release) {
  return Smooth(t, 0, attack) * (1 - Smooth(t, length - release, length));
}

// Phase accumulator oscillator; frequency may change per sample.
class Osc {
 public:
  explicit Osc(double phase = 0) : phase_(phase) {}
  double Sine(double hz) {
    const double y = std::sin(TwoPi * phase_);
    Advance(hz);
    return y;
  }
  // Band-limited soft saw: `harmonics` partials with 1/n amplitudes rolling off further.
  double SoftSaw(double hz, int harmonics) {
    const int n =
        std::max(1, std::min(harmonics, static_cast<int>(Rate * 0.45 / std::fmax(hz, 1))));
    // sin(kθ) by the Chebyshev recurrence: one sin and one cos per sample, whatever n is.
    const double s1 = std::sin(TwoPi * phase_), c2 = 2 * std::cos(TwoPi * phase_);
    double prev = 0, cur = s1, y = 0;
    for (int k = 1; k <= n; ++k) {
      y += cur / (k * (1 + 0.15 * k));
      const double next = c2 * cur - prev;
      prev = cur;
      cur = next;
    }
    Advance(hz);
    return y * 0.7;
  }
  // Soft triangle from odd harmonics (mellow, flute-like).
  double SoftTriangle(double hz) {
    double y = 0;
    for (int k = 1; k <= 7; k += 2) {
      if (hz * k > Rate * 0.45) break;
      y += ((k / 2) % 2 ? -1 : 1) * std::sin(TwoPi * phase_ * k) / (k * k);
    }
    Advance(hz);
    return y * 0.81;
  }
  double phase() const { return phase_; }

 private:
  void Advance(double hz) {
    phase_ += hz / Rate;
    phase_ -= std::floor(phase_);
  }
  double phase_;
};

// Buffer helpers.
Mono Silence(double seconds);
// Adds `src` × gain into `dst` starting at `offset` frames, growing `dst` as needed.
void Mix(Mono& dst, const Mono& src, int offset, double gain = 1);
float PeakOf(const Mono& s);
// The loudest 50 ms window's RMS: a simple stand-in for perceived loudness of short effects.
double LoudestRms(const Mono& s);
// Scales to the given peak.
void Normalize(Mono& s, double peak);
// Short fades so the clip starts and ends at exactly zero.
void FadeEnds(Mono& s, double inSeconds, double outSeconds);
// Trims trailing samples quieter than `floor` (keeping a short fade).
void TrimTail(Mono& s, double floor);

}  // namespace synth
