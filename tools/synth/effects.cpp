#include "effects.h"

#include <algorithm>

#include "instruments.h"
#include "loudness.h"
#include "stereo.h"

namespace synth {
namespace {

// ---- helpers ------------------------------------------------------------------------------

// The dry sound plus a small room, as mono, with room for the tail.
Mono WithRoom(const Mono& dry, double wet, double tailSeconds, RoomSettings room = {}) {
  Stereo s;
  Mono padded = dry;
  padded.resize(dry.size() + static_cast<std::size_t>(Frames(tailSeconds)), 0.0f);
  s.Add(padded, 0, 0, 1);
  const Stereo r = Reverb(s, room);
  Mono out(padded.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(padded[i] + wet * 0.5 * (r.l[i] + r.r[i]));
  return out;
}

Mono NoiseClick(double seconds, double tau, double highHz, std::uint64_t seed) {
  Mono out = Silence(seconds);
  Rng rng(seed);
  Biquad hp;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    out[i] = static_cast<float>(hp.Process(rng.Bipolar(), Biquad::Kind::High, highHz, 0.7) *
                                Decay(t, tau));
  }
  FadeEnds(out, 0, 0.015);
  return out;
}

// A short, soft-edged note for UI blips: FM with a little bite at the start.
Mono Blip(double midi, double seconds, double decay) {
  return FmTone(NoteHz(midi), seconds, 1.0, 0.9, decay * 0.6, decay, 0.004);
}

Mono Glide(double fromHz, double toHz, double seconds, double tau, double attack) {
  Mono out = Silence(seconds);
  Osc a, b;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double f = fromHz * std::pow(toHz / fromHz, Clamp01(t / seconds));
    out[i] =
        static_cast<float>((a.Sine(f) + 0.15 * b.Sine(2 * f)) * Decay(t, tau) * Attack(t, attack));
  }
  FadeEnds(out, 0, 0.015);
  return out;
}

Mono Finish(Mono s, double peak) {
  Normalize(s, peak);
  TrimTail(s, peak * 1e-3);  // 60 dB under the peak: a tail below this only costs memory
  FadeEnds(s, 0, 0.008);
  return s;
}

// ---- play ---------------------------------------------------------------------------------

Mono SliceWhoosh() {
  Mono s = Whoosh(0.32, 450, 2300, 1.1, 0.42, 11);
  Mono body = Glide(280, 520, 0.3, 0.12, 0.06);
  Mix(s, body, 0, 0.06);
  return Finish(s, 0.5);
}

Mono SlicePlace() {
  Mono s = Thump(330, 165, 0.012, 0.035, 0.18);
  Mix(s, Bell(NoteHz(81), 0.16, 0.03, {{1, 1, 1}, {2.32, 0.35, 0.6}}), 0, 0.3);  // a woody knock
  Mix(s, NoiseClick(0.02, 0.0014, 2800, 3), 0, 0.35);                            // the contact
  return Finish(s, 0.8);
}

Mono NoFit() {
  auto buzz = [](double hz, double seconds) {
    Mono out = Silence(seconds);
    Osc osc;
    OnePole lp1, lp2;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / Rate;
      const double vibrato = 1 + 0.006 * std::sin(TwoPi * 28 * t);  // a slight growl
      const double y = lp2.Low(lp1.Low(osc.SoftSaw(hz * vibrato, 16), 1900), 2600);
      out[i] = static_cast<float>(y * Window(t, seconds, 0.006, 0.035));
    }
    FadeEnds(out, 0, 0.015);
    return out;
  };
  Mono s = buzz(NoteHz(55), 0.11);                // G3
  Mix(s, buzz(NoteHz(54), 0.13), Frames(0.145));  // then a half step down: "no"
  return Finish(s, 0.55);
}

Mono CircleComplete() {
  Mono s = Silence(0.2);
  const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7: a bright major chord, spread
  for (int i = 0; i < 4; ++i)
    Mix(s, Bell(NoteHz(notes[i]), 0.9, 0.32, GlassPartials()), Frames(0.035 * i), 0.8 - 0.1 * i);
  return Finish(WithRoom(s, 0.35, 0.5), 0.72);
}

Mono Explosion() {
  Mono s = Thump(120, 38, 0.08, 0.26, 1.6);
  Mono noise = Silence(1.2);
  Rng rng(5);
  Biquad lp;
  for (std::size_t i = 0; i < noise.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double cutoff = 250 + 4800 * Decay(t, 0.06);
    noise[i] = static_cast<float>(lp.Process(rng.Bipolar(), Biquad::Kind::Low, cutoff, 0.8) *
                                  Attack(t, 0.002) * Decay(t, 0.17));
  }
  Mix(s, noise, 0, 1.1);
  // Gentle saturation rounds the peak and thickens the body.
  for (float& x : s) x = static_cast<float>(std::tanh(1.6 * x) / std::tanh(1.6));
  return Finish(WithRoom(s, 0.25, 0.4), 0.86);
}

// Sounds just after the completion chord: a sweep climbs two octaves under a fast run of bright
// FM notes, ending high on E7, so a combo rings above the clear it comes with.
Mono Combo() {
  Mono s = Silence(0.12);
  Mix(s, Glide(NoteHz(72), NoteHz(96), 0.28, 0.16, 0.03), Frames(0.1), 0.3);  // C5 → C7
  const double run[] = {84, 88, 91, 96, 100};                                 // C6 E6 G6 C7 E7
  for (int i = 0; i < 5; ++i)
    Mix(s, FmTone(NoteHz(run[i]), 0.45, 2.0, 1.4, 0.05, i == 4 ? 0.3 : 0.12),
        Frames(0.12 + 0.05 * i), 0.5 + 0.08 * i);
  Mix(s, Bell(NoteHz(100), 0.8, 0.35, GlassPartials()), Frames(0.32), 0.45);  // the top rings on
  return Finish(WithRoom(s, 0.3, 0.5), 0.72);
}

Mono ScoreTick() {
  // C5: the cascade climbs the C major scale from here. Partials that would pass ~3.3 kHz are
  // left out so the tick stays clean when the cascade plays it up to six times faster.
  Mono s = Bell(NoteHz(72), 0.32, 0.085, GlassPartials(), 3300);
  return Finish(s, 0.62);
}

Mono Token() {
  Mono s = CoinTing(NoteHz(95), 0.3);                 // B6
  Mix(s, CoinTing(NoteHz(100), 0.4), Frames(0.075));  // E7: the classic up-a-fourth coin
  return Finish(s, 0.55);
}

Mono NextPiece() {
  Mono s = Glide(NoteHz(72), NoteHz(79), 0.16, 0.05, 0.005);  // C5 → G5 bloop
  return Finish(s, 0.6);
}

// The game's big moment, built to the warp's timeline (2.1 s): a rising riser and a widening
// whoosh carry the zoom into the flash at 1.05 s, where a boom and a bright chord hit as the
// look swaps, then the whoosh opens out under a shimmering tail into the arrival banner.
Mono Warp() {
  constexpr double Swap = 1.05;
  Mono s = Whoosh(2.3, 160, 4200, 0.9, 0.46, 21);
  Mix(s, Glide(110, 660, Swap, 0.55, 0.2), 0, 0.32);       // the riser climbs to the flash
  Mix(s, Glide(55, 220, Swap, 0.55, 0.3), 0, 0.22);        // and its octave below
  const double run[] = {84, 86, 88, 91, 93, 96, 98, 100};  // pentatonic climb, C6 to E7
  for (int i = 0; i < 8; ++i)
    Mix(s, Bell(NoteHz(run[i]), 0.5, 0.12, GlassPartials()), Frames(0.2 + 0.105 * i),
        0.07 + 0.012 * i);
  // The flash: a deep boom, a noise crack and a C major chord of bells ringing on.
  Mix(s, Thump(170, 38, 0.08, 0.45, 1.1), Frames(Swap), 0.7);
  Mix(s, Whoosh(0.35, 5000, 900, 0.7, 0.05, 23), Frames(Swap), 0.5);
  for (double n : {72.0, 76.0, 79.0, 84.0})
    Mix(s, Bell(NoteHz(n), 1.2, 0.6, GlassPartials()), Frames(Swap + 0.02), 0.14);
  Mono out = WithRoom(s, 0.35, 0.6);
  // A soft saturation rounds the boom's peak, so the whole rush can sit louder under the
  // ceiling without clipping.
  Normalize(out, 1.0);
  const double drive = 2.2;
  for (float& x : out) x = static_cast<float>(std::tanh(drive * x) / std::tanh(drive));
  return Finish(out, 0.8);
}

Mono NewArea() {
  Mono s = PadNote(NoteHz(72), 1.5, 0.25, 0.9, 2400, 31);
  Mix(s, PadNote(NoteHz(79), 1.5, 0.25, 0.9, 2400, 32), 0);
  for (float& x : s) x *= 0.35f;
  const double notes[] = {79, 84, 88, 91};  // G5 C6 E6 G6
  for (int i = 0; i < 4; ++i)
    Mix(s, Bell(NoteHz(notes[i]), 1.0, 0.45, GlassPartials()), Frames(0.09 * i), 0.6);
  return Finish(WithRoom(s, 0.4, 0.8), 0.75);
}

Mono GameOver() {
  Mono s = Silence(0.1);
  const double notes[] = {67, 64, 62, 60};  // G4 E4 D4 C4: settling home, unhurried
  for (int i = 0; i < 4; ++i) {
    const double decay = i == 3 ? 0.45 : 0.3;
    Mix(s, FmTone(NoteHz(notes[i]), decay * 2.5, 1.0, 1.1, 0.25, decay, 0.006), Frames(0.24 * i),
        0.8);
  }
  Mix(s, BassNote(NoteHz(48), 1.4, 0.6), Frames(0.72), 0.3);  // C3 under the last note
  return Finish(WithRoom(s, 0.35, 0.8), 0.72);
}

Mono NewRecord() {
  Mono s = Silence(0.1);
  const double run[] = {72, 76, 79};  // C5 E5 G5, then the chord
  for (int i = 0; i < 3; ++i)
    Mix(s, FmTone(NoteHz(run[i]), 0.4, 1.0, 1.2, 0.08, 0.14), Frames(0.08 * i), 0.7);
  const double chord[] = {84, 88, 91};
  for (double n : chord) {
    Mix(s, Bell(NoteHz(n), 1.4, 0.5, GlassPartials()), Frames(0.26), 0.45);
    Mix(s, PadNote(NoteHz(n - 12), 1.2, 0.05, 0.8, 3000, static_cast<std::uint64_t>(n)),
        Frames(0.26), 0.22);
  }
  Rng rng(8);
  const double sparkle[] = {96, 98, 100, 103, 105, 108};
  for (int i = 0; i < 7; ++i)
    Mix(s, Bell(NoteHz(sparkle[rng.Int(6)]), 0.3, 0.07, {{1, 1, 1}}), Frames(0.35 + 0.09 * i),
        0.12);
  return Finish(WithRoom(s, 0.4, 0.8), 0.8);
}

Mono Revive() {
  Mono s = Silence(0.1);
  const double run[] = {72, 74, 76, 79, 81, 84, 86, 88, 91};  // C major pentatonic, rising
  for (int i = 0; i < 9; ++i)
    Mix(s, Bell(NoteHz(run[i]), 0.6, 0.2, GlassPartials()), Frames(0.05 * i), 0.35 + 0.04 * i);
  Mono swell = PadNote(NoteHz(60), 1.0, 0.35, 0.5, 1800, 41);
  Mix(swell, PadNote(NoteHz(67), 1.0, 0.35, 0.5, 1800, 42), 0);
  Mix(s, swell, 0, 0.3);
  return Finish(WithRoom(s, 0.4, 0.7), 0.74);
}

// ---- interface ----------------------------------------------------------------------------

Mono Button() {
  Mono s = Bell(NoteHz(88), 0.09, 0.018, {{1, 1, 1}, {2.7, 0.3, 0.5}});  // E6 tick
  Mix(s, Thump(900, 600, 0.005, 0.01, 0.05), 0, 0.3);
  return Finish(s, 0.58);
}

Mono PanelOpen() {
  Mono s = Blip(76, 0.2, 0.07);                // E5
  Mix(s, Blip(83, 0.22, 0.08), Frames(0.06));  // B5
  Mix(s, Whoosh(0.22, 800, 3000, 1.4, 0.6, 51), 0, 0.12);
  return Finish(s, 0.52);
}

Mono PanelClose() {
  Mono s = Blip(83, 0.2, 0.06);
  Mix(s, Blip(76, 0.22, 0.08), Frames(0.06));
  Mix(s, Whoosh(0.2, 3000, 800, 1.4, 0.4, 52), 0, 0.1);
  return Finish(s, 0.48);
}

Mono AreaSelect() {
  Mono s = Bell(NoteHz(79), 0.6, 0.24, GlassPartials());                    // G5
  Mix(s, Bell(NoteHz(86), 0.6, 0.26, GlassPartials()), Frames(0.05), 0.8);  // D6, a fifth above
  return Finish(WithRoom(s, 0.3, 0.4), 0.64);
}

Mono SkinSelect() {
  Mono s = Pluck(NoteHz(81), 0.4, 61, 0.55);                    // A5
  Mix(s, Pluck(NoteHz(88), 0.4, 62, 0.55), Frames(0.05), 0.6);  // E6
  return Finish(s, 0.6);
}

Mono Unlock() {
  Mono s = Thump(2100, 1300, 0.002, 0.004, 0.03);  // the latch
  Mix(s, NoiseClick(0.03, 0.002, 3000, 71), 0, 0.5);
  Mix(s, Thump(700, 500, 0.004, 0.012, 0.05), Frames(0.035), 0.6);
  const double notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i)
    Mix(s, Bell(NoteHz(notes[i]), 0.6, 0.22, GlassPartials()), Frames(0.09 + 0.05 * i), 0.45);
  return Finish(WithRoom(s, 0.3, 0.5), 0.74);
}

Mono NotEnough() {
  auto bonk = [](double midi, double seconds) {
    Mono out = Silence(seconds);
    Osc osc;
    OnePole lp;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / Rate;
      out[i] = static_cast<float>(
          lp.Low(osc.SoftTriangle(NoteHz(midi) * (1 - 0.04 * Clamp01(t / seconds))), 1400) *
          Attack(t, 0.004) * Decay(t, seconds / 3));
    }
    FadeEnds(out, 0, 0.015);
    return out;
  };
  Mono s = bonk(57, 0.13);              // A3
  Mix(s, bonk(53, 0.2), Frames(0.14));  // F3
  return Finish(s, 0.62);
}

Mono Reward() {
  Mono s = Silence(0.1);
  const double coins[] = {88, 91, 95, 98, 103};  // E6 G6 B6 D7 G7
  for (int i = 0; i < 5; ++i)
    Mix(s, CoinTing(NoteHz(coins[i]), 0.4), Frames(0.065 * i), 0.6 + 0.05 * i);
  return Finish(WithRoom(s, 0.3, 0.5), 0.66);
}

}  // namespace

std::vector<Effect> MakeEffects() {
  std::vector<Effect> effects{
      {"sfx_slice_whoosh", 0.7, -24, SliceWhoosh()},
      {"sfx_slice_place", 1, -17, SlicePlace()},
      {"sfx_no_fit", 1, -17, NoFit()},
      {"sfx_circle_complete", 0.8, -15, CircleComplete()},
      {"sfx_explosion", 1, -13, Explosion()},
      {"sfx_score_tick", 0.7, -19, ScoreTick()},
      {"sfx_token", 0.8, -18, Token()},
      {"sfx_next_piece", 0.5, -23, NextPiece()},
      {"sfx_warp", 1, -9, Warp()},  // the loudest moment of the game
      {"sfx_new_area", 0.9, -16, NewArea()},
      {"sfx_game_over", 1, -16, GameOver()},
      {"sfx_new_record", 1, -14, NewRecord()},
      {"sfx_revive", 1, -15, Revive()},
      {"sfx_button", 1, -20, Button()},
      {"sfx_panel_open", 1, -21, PanelOpen()},
      {"sfx_panel_close", 1, -21, PanelClose()},
      {"sfx_area_select", 1, -18, AreaSelect()},
      {"sfx_skin_select", 1, -18, SkinSelect()},
      {"sfx_unlock", 1, -16, Unlock()},
      {"sfx_not_enough", 1, -18, NotEnough()},
      {"sfx_reward", 1, -15, Reward()},
      {"sfx_combo", 1, -15, Combo()},
  };
  for (Effect& e : effects) {
    const double asPlayed = MomentaryLoudness(e.samples) + 20 * std::log10(e.callVolume);
    double gain = std::pow(10.0, (e.loudness - asPlayed) / 20);
    gain = std::min(gain, MaxPeak / PeakOf(e.samples));
    for (float& x : e.samples) x = static_cast<float>(x * gain);
  }
  return effects;
}

}  // namespace synth
