// Instruments: one-note sound makers shared by the effects and the music. Each returns a mono
// buffer starting at the note's onset; callers place, pan and mix them.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp.h"

namespace synth {

struct Partial {
  double ratio;  // × the fundamental
  double gain;
  double tau;  // decay time constant, × the note's decay
};

// Struck bell or chime: decaying sine partials. Partials above `maxHz` are left out, so a sound
// meant to be pitched up later stays clear of aliasing.
Mono Bell(double hz, double seconds, double decay, const std::vector<Partial>& partials,
          double maxHz = 18000);
// The bell partials used across the game: a clear fundamental with glassy upper partials.
const std::vector<Partial>& GlassPartials();
const std::vector<Partial>& MetalPartials();

// Two-operator FM tone: soft electric-piano (ratio 1) to bell (ratio 3.5) colours.
Mono FmTone(double hz, double seconds, double ratio, double index, double indexTau, double ampTau,
            double attack = 0.003);
// Plucked string (Karplus-Strong) from seeded noise; `brightness` 0..1.
Mono Pluck(double hz, double seconds, std::uint64_t seed, double brightness = 0.5);
// Sine whose pitch falls from `fromHz` to `toHz` with time constant `sweepTau`.
Mono Thump(double fromHz, double toHz, double sweepTau, double ampTau, double seconds);
// Noise through a band-pass whose centre moves from `fromHz` to `toHz`, under a window envelope.
Mono Whoosh(double seconds, double fromHz, double toHz, double q, double peakAt,
            std::uint64_t seed);
// A metallic "ting" of a coin.
Mono CoinTing(double hz, double seconds);
// Sustained pad note: detuned soft saws through a gentle low-pass, slow attack and release.
Mono PadNote(double hz, double seconds, double attack, double release, double cutoffHz,
             std::uint64_t seed);
// Round bass note: sine with a touch of second harmonic.
Mono BassNote(double hz, double seconds, double release = 0.25);
// Soft shaker hit: high-passed noise with a short envelope.
Mono Shaker(double seconds, std::uint64_t seed);

}  // namespace synth
