/*
 * Renders one note or noise burst per call, sample by sample: an oscillator or seeded noise,
 * filtered in some of the sounds, is multiplied by an envelope of the time since onset. Phases,
 * filter memory and random state are local to each call, so equal arguments give equal samples.
 * Bell sums a table of partials and CoinTing layers two Bells, while the others stand alone. Bell,
 * FmTone, Thump and CoinTing may return more than the requested seconds, so take the length from
 * the buffer.
 */
#include "instruments.h"

#include <algorithm>

namespace synth {

// Built on the first call and shared afterwards, so the returned reference stays valid while the
// program runs.
const std::vector<Partial>& GlassPartials() {
  static const std::vector<Partial> p{
      {1, 1, 1}, {2.0, 0.32, 0.55}, {2.76, 0.22, 0.38}, {5.40, 0.09, 0.22}, {8.93, 0.04, 0.14}};
  return p;
}

const std::vector<Partial>& MetalPartials() {
  static const std::vector<Partial> p{
      {1, 1, 1}, {1.51, 0.45, 0.7}, {2.41, 0.35, 0.45}, {3.93, 0.2, 0.3}, {5.72, 0.1, 0.18}};
  return p;
}

Mono Bell(double hz, double seconds, double decay, const std::vector<Partial>& partials,
          double maxHz) {
  // The length follows the note's own decay, so a partial with a tau above 1 would outlast it. A
  // request of 0.09 s with decay 0.018 gives 0.117 s.
  Mono out = Silence(std::max(seconds, decay * 6.5));  // long enough to ring out (-56 dB)
  for (std::size_t k = 0; k < partials.size(); ++k) {
    const Partial& p = partials[k];
    const double f = hz * p.ratio;
    // Skipping leaves the other partials' phases alone, since those depend on the table index.
    // With a 523 Hz note and a 3300 Hz limit, ratio 5.40 (2825 Hz) stays and 8.93 (4673 Hz) goes.
    if (f > maxHz) continue;
    // Each partial starts at its own phase so the attack is not one sharp spike.
    Osc osc(0.13 * static_cast<double>(k));
    const double tau = decay * p.tau;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / Rate;
      out[i] += static_cast<float>(p.gain * osc.Sine(f) * Decay(t, tau) * Attack(t, 0.0015));
    }
  }
  FadeEnds(out, 0, 0.015);  // never cut off while still sounding
  return out;
}

Mono FmTone(double hz, double seconds, double ratio, double index, double indexTau, double ampTau,
            double attack) {
  Mono out = Silence(std::max(seconds, ampTau * 6.5));
  double carrier = 0, modulator = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    // The modulation depth has its own decay, so the tone can mellow faster than it fades.
    const double m = std::sin(TwoPi * modulator) * index * Decay(t, indexTau);
    out[i] =
        static_cast<float>(std::sin(TwoPi * carrier + m) * Decay(t, ampTau) * Attack(t, attack));
    carrier += hz / Rate;
    modulator += hz * ratio / Rate;
    // Phases count whole cycles, so dropping the integer part leaves the sine unchanged and keeps
    // precision on long notes.
    carrier -= std::floor(carrier);
    modulator -= std::floor(modulator);
  }
  FadeEnds(out, 0, 0.015);  // never cut off while still sounding
  return out;
}

Mono Pluck(double hz, double seconds, std::uint64_t seed, double brightness) {
  Mono out = Silence(seconds);
  const double period = Rate / hz;
  const auto length = static_cast<std::size_t>(std::max(2.0, std::floor(period)));
  // The line holds whole samples only, and the all-pass supplies the rest of the period. At 44.1
  // kHz, 440 Hz needs 100.227 samples: length 100, frac 0.227, c about 0.63. Keep hz at or below
  // half of Rate, or frac turns negative.
  const double frac = period - static_cast<double>(length);  // fractional delay by an all-pass
  std::vector<double> line(length);
  Rng rng(seed);
  OnePole shape;
  for (double& x : line) x = shape.Low(rng.Bipolar(), 1500 + 6000 * brightness);
  double ap = 0, apIn = 0;
  const double c = (1 - frac) / (1 + frac);
  // Brightness 0 averages two neighbouring samples, the strongest damping; brightness 1 keeps
  // 99.5% of the newest, so the highs ring on.
  const double keep = 0.5 + 0.495 * brightness;  // how much of the newest sample the loop keeps
  std::size_t at = 0;
  double prev = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = line[at];
    const double filtered = keep * x + (1 - keep) * prev;
    prev = x;
    const double y = c * (filtered - ap) + apIn;  // first-order all-pass tunes between samples
    apIn = filtered;
    ap = y;
    // Overwrites the slot just read, to be heard again one trip round the line later. The loss is
    // per trip, so higher notes die sooner.
    line[at] = y * 0.998;
    at = (at + 1) % length;
    out[i] = static_cast<float>(x * Attack(static_cast<double>(i) / Rate, 0.002));
  }
  FadeEnds(out, 0, 0.015);  // never cut off while still sounding
  return out;
}

Mono Thump(double fromHz, double toHz, double sweepTau, double ampTau, double seconds) {
  Mono out = Silence(std::max(seconds, ampTau * 6.5));
  Osc osc;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    // Closes in on toHz without quite reaching it: from 120 to 38 Hz, about 68 Hz is left after
    // one sweepTau.
    const double f = toHz + (fromHz - toHz) * Decay(t, sweepTau);
    out[i] = static_cast<float>(osc.Sine(f) * Decay(t, ampTau) * Attack(t, 0.001));
  }
  FadeEnds(out, 0, 0.015);  // never cut off while still sounding
  return out;
}

Mono Whoosh(double seconds, double fromHz, double toHz, double q, double peakAt,
            std::uint64_t seed) {
  Mono out = Silence(seconds);
  Rng rng(seed);
  Biquad band, band2;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(out.size());
    // Moves by equal ratios, so the sweep sounds even in pitch; halfway from 160 to 4200 Hz is
    // about 820 Hz. Both ends must be above zero.
    const double hz = fromHz * std::pow(toHz / fromHz, x);
    // A swell that peaks at `peakAt` and dies smoothly to zero at the end.
    const double env = x < peakAt ? Smooth(x, 0, peakAt) : 1 - Smooth(x, peakAt, 1);
    const double n = band2.Process(band.Process(rng.Bipolar(), Biquad::Kind::Band, hz, q),
                                   Biquad::Kind::Band, hz, q);
    out[i] = static_cast<float>(n * env);
  }
  return out;
}

Mono CoinTing(double hz, double seconds) {
  // The 0.16 s decay makes Bell return at least 1.04 s, whatever shorter time is asked for.
  Mono out = Bell(hz, seconds, 0.16, MetalPartials());
  // A touch of very short, bright attack gives the "struck metal" edge.
  Mono edge = Bell(hz * 3.2, 0.03, 0.006, {{1, 0.25, 1}});
  Mix(out, edge, 0);
  return out;
}

Mono PadNote(double hz, double seconds, double attack, double release, double cutoffHz,
             std::uint64_t seed) {
  Mono out = Silence(seconds);
  Rng rng(seed);
  const double detune[3] = {-0.07, 0.0, 0.08};  // semitones: a slow, soft chorus
  Osc osc[3] = {Osc(rng.Uniform()), Osc(rng.Uniform()), Osc(rng.Uniform())};
  OnePole lp1, lp2;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    double y = 0;
    // At 440 Hz the outer voices sit near 438.2 and 442.0 Hz, and their slow beating gives the
    // movement. Dividing by 3 below keeps the sum at the level of one voice.
    for (int v = 0; v < 3; ++v) y += osc[v].SoftSaw(hz * Semitones(detune[v]), 10);
    y = lp2.Low(lp1.Low(y / 3, cutoffHz), cutoffHz * 1.5);
    out[i] = static_cast<float>(y * Window(t, seconds, attack, release));
  }
  return out;
}

Mono BassNote(double hz, double seconds, double release) {
  Mono out = Silence(seconds);
  Osc a, b;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    // The level settles from full to 75% after the onset, which marks the attack without a click.
    const double env = Window(t, seconds, 0.02, release) * (0.75 + 0.25 * Decay(t, 0.3));
    out[i] = static_cast<float>((a.Sine(hz) + 0.18 * b.Sine(2 * hz)) * env);
  }
  return out;
}

Mono Shaker(double seconds, std::uint64_t seed) {
  Mono out = Silence(seconds);
  Rng rng(seed);
  Biquad hp;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    // The decay constant is a quarter of the length, so about 2% is left at the end for FadeEnds
    // to remove.
    const double env = Attack(t, 0.004) * Decay(t, seconds / 4);
    out[i] = static_cast<float>(hp.Process(rng.Bipolar(), Biquad::Kind::High, 6500, 0.7) * env);
  }
  FadeEnds(out, 0, 0.015);  // never cut off while still sounding
  return out;
}

}  // namespace synth
