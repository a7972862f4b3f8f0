#include "music.h"

#include <algorithm>

#include "instruments.h"
#include "loudness.h"

namespace synth {
namespace {

struct Chord {
  int bars;
  int bass;              // MIDI note of the root, low
  std::vector<int> pad;  // MIDI notes of the voicing
};

// A loop being written: time in beats, buses summed at the end.
class Song {
 public:
  Song(double bpm, int bars, std::uint64_t seed)
      : bpm_(bpm),
        bars_(bars),
        framesPerBeat_(static_cast<long>(std::lround(Rate * 60.0 / bpm))),
        rng_(seed),
        dry_(Stereo::Loop(static_cast<int>(bars * 4 * framesPerBeat_))),
        echoSend_(dry_),
        roomSend_(dry_) {}

  double beats() const { return bars_ * 4.0; }
  double Seconds(double beats) const { return beats * 60.0 / bpm_; }
  long Frame(double beat) const { return std::lround(beat * static_cast<double>(framesPerBeat_)); }
  Rng& rng() { return rng_; }

  // Places a sound at `beat`: into the dry mix, and sent to the echo and the room.
  void Put(const Mono& sound, double beat, double pan, double gain, double echo, double room) {
    dry_.Add(sound, Frame(beat), pan, gain);
    if (echo > 0) echoSend_.Add(sound, Frame(beat), pan, gain * echo);
    if (room > 0) roomSend_.Add(sound, Frame(beat), pan, gain * room);
  }

  // Pads and bass for a chord list that fills the loop exactly.
  void Harmony(const std::vector<Chord>& chords, double padGain, double bassGain, double cutoffLow,
               double cutoffHigh, bool bassFifths) {
    double beat = 0;
    for (const Chord& c : chords) {
      const double length = c.bars * 4.0;
      // A slow sweep of the pads' brightness, one cycle per loop.
      const double sweep = 0.5 - 0.5 * std::cos(TwoPi * beat / beats());
      const double cutoff = Lerp(cutoffLow, cutoffHigh, sweep);
      for (std::size_t i = 0; i < c.pad.size(); ++i) {
        const double pan =
            c.pad.size() > 1 ? -0.5 + static_cast<double>(i) / static_cast<double>(c.pad.size() - 1)
                             : 0;
        Mono note = PadNote(NoteHz(c.pad[i]), Seconds(length) + 1.6, 1.4, 1.8, cutoff, rng_.Next());
        Put(note, beat - 0.25, pan, padGain, 0, 0.55);
      }
      for (int bar = 0; bar < c.bars; ++bar) {
        const double at = beat + bar * 4;
        Put(BassNote(NoteHz(c.bass), Seconds(bassFifths ? 2.2 : 4.2), 0.5), at, 0, bassGain, 0,
            0.12);
        if (bassFifths)
          Put(BassNote(NoteHz(c.bass + 7), Seconds(2.2), 0.5), at + 2, 0, bassGain * 0.7, 0, 0.12);
      }
      beat += length;
    }
  }

  // The loop: dry + echo + room, each effect run around the loop, scaled to the music's
  // loudness (below the effects, which play over it) within MaxMusicPeak.
  Stereo Mixdown(double echoBeats, double echoFeedback, double roomGain, RoomSettings room) {
    const double delay = Seconds(echoBeats);
    Stereo echo = AroundTheLoop(
        echoSend_, [&](const Stereo& in) { return Echo(in, delay, echoFeedback, 3200); });
    roomSend_.AddStereo(echo, 0.5);
    Stereo wet = AroundTheLoop(roomSend_, [&](const Stereo& in) { return Reverb(in, room); });
    Stereo out = dry_;
    out.AddStereo(echo, 1);
    out.AddStereo(wet, roomGain);
    Mono mid(out.size());
    for (std::size_t i = 0; i < mid.size(); ++i) mid[i] = 0.5f * (out.l[i] + out.r[i]);
    const double gain = std::pow(10.0, (MusicLoudness - MomentaryLoudness(mid)) / 20);
    out.Scale(std::min(gain, MaxMusicPeak / std::max(1e-9f, out.Peak())));
    return out;
  }

 private:
  double bpm_;
  int bars_;
  long framesPerBeat_;
  Rng rng_;
  Stereo dry_, echoSend_, roomSend_;
};

// Chord tones of `chord` spread over two octaves from `low`, for arpeggios.
std::vector<int> ArpTones(const Chord& chord, int low) {
  std::vector<int> pcs;
  for (int n : chord.pad) pcs.push_back(n % 12);
  pcs.push_back(chord.bass % 12);
  std::vector<int> out;
  for (int n = low; n < low + 24; ++n)
    if (std::find(pcs.begin(), pcs.end(), n % 12) != pcs.end()) out.push_back(n);
  return out;
}

// Walks up and down the chord tones in steps of `step` beats, now and then resting.
void Arpeggio(Song& song, const std::vector<Chord>& chords, int low, double step, double fromBeat,
              double toBeat, double gain, double rest, int instrument) {
  double chordStart = 0;
  for (const Chord& c : chords) {
    const double chordEnd = chordStart + c.bars * 4.0;
    const std::vector<int> tones = ArpTones(c, low);
    int at = song.rng().Int(3), dir = 1;
    for (double b = chordStart; b < chordEnd - 1e-9; b += step) {
      if (b < fromBeat || b >= toBeat) continue;
      const bool downbeat = std::fmod(b, 1.0) < 1e-9;
      if (!downbeat && song.rng().Uniform() < rest) continue;
      at += dir * (1 + song.rng().Int(2));
      if (at >= static_cast<int>(tones.size())) at = static_cast<int>(tones.size()) - 2, dir = -1;
      if (at < 0) at = 1, dir = 1;
      const double hz = NoteHz(tones[static_cast<std::size_t>(at)]);
      const double accent = downbeat ? 1.0 : 0.75;
      Mono note = instrument == 0 ? FmTone(hz, 1.6, 1.0, 1.4, 0.12, 0.45)
                                  : Pluck(hz, 1.2, song.rng().Next(), 0.45);
      song.Put(note, b, song.rng().Range(-0.6, 0.6), gain * accent, 0.4, 0.5);
    }
    chordStart = chordEnd;
  }
}

// Quiet high glints from a pentatonic set, about `perBar` a bar, at random places.
void Sparkles(Song& song, const std::vector<int>& notes, double perBar, double gain) {
  const int count = static_cast<int>(song.beats() / 4 * perBar);
  for (int i = 0; i < count; ++i) {
    const double beat = std::floor(song.rng().Range(0, song.beats()) * 2) / 2;
    const int n = notes[static_cast<std::size_t>(song.rng().Int(static_cast<int>(notes.size())))];
    song.Put(Bell(NoteHz(n), 1.2, 0.25, GlassPartials()), beat, song.rng().Range(-0.9, 0.9), gain,
             0.3, 0.9);
  }
}

struct Note {
  double beats;  // length
  int midi;      // 0: rest
};

void Melody(Song& song, double fromBeat, const std::vector<Note>& notes, double gain) {
  double beat = fromBeat;
  for (const Note& n : notes) {
    if (n.midi > 0) {
      Mono bell =
          Bell(NoteHz(n.midi), song.Seconds(n.beats) + 1.5, 0.35 + 0.12 * n.beats, GlassPartials());
      Mix(bell,
          FmTone(NoteHz(n.midi), song.Seconds(n.beats) + 1.0, 1.0, 0.8, 0.2, 0.6 + 0.2 * n.beats),
          0, 0.5);
      song.Put(bell, beat, 0.15, gain, 0.35, 0.7);
    }
    beat += n.beats;
  }
}

// ---- the main theme: calm, open, C major, 90 BPM, 24 bars = 64 s -------------------------

Track Theme() {
  Song song(90, 24, 1001);
  const std::vector<Chord> chords{
      {2, 48, {64, 67, 71, 74}}, {2, 45, {64, 67, 72}}, {2, 41, {65, 69, 72, 76}},
      {2, 43, {62, 67, 71, 76}}, {2, 48, {64, 67, 71}}, {2, 40, {62, 67, 71}},
      {2, 41, {65, 69, 72, 76}}, {2, 43, {62, 67, 72}}, {2, 45, {60, 64, 67, 71}},
      {2, 41, {69, 72, 76}},     {2, 38, {65, 69, 72}}, {2, 43, {62, 67, 69, 71}},
  };
  song.Harmony(chords, 0.2, 0.28, 1100, 2300, false);
  // The arpeggio enters after four bars and thins out over the last four, so the loop's end
  // leads back into its sparse beginning.
  Arpeggio(song, chords, 72, 0.5, 16, 80, 0.11, 0.35, 0);
  Arpeggio(song, chords, 72, 1.0, 0, 16, 0.08, 0.3, 0);
  Arpeggio(song, chords, 72, 1.0, 80, 96, 0.08, 0.3, 0);
  Melody(song, 32, {{2, 76}, {1, 79}, {1, 81}, {2, 79}, {2, 76},  // over C
                    {2, 74}, {1, 76}, {1, 79}, {4, 71},           // Em
                    {1, 69}, {1, 72}, {2, 76}, {2, 72}, {2, 69},  // F
                    {2, 71}, {2, 74}, {4, 79},                    // G
                    {2, 81}, {1, 79}, {1, 76}, {4, 72},           // Am
                    {2, 69}, {2, 72}, {4, 76}},                   // F
         0.16);
  Sparkles(song, {84, 86, 88, 91, 93, 96, 100}, 0.8, 0.035);
  return {"OrvantaTheme", 90, 24, song.Mixdown(0.75, 0.38, 0.9, {0.86, 0.35, 23})};
}

// ---- area loops ---------------------------------------------------------------------------

// Bright and airy: F lydian colours inside C major, plucked sixteenths, 84 BPM, 24 bars.
Track Aurora() {
  Song song(84, 24, 2002);
  const std::vector<Chord> cycle{{2, 41, {65, 69, 72, 76}},
                                 {2, 43, {62, 67, 71, 74}},
                                 {2, 40, {62, 67, 71}},
                                 {2, 45, {64, 67, 72}}};
  std::vector<Chord> chords;
  for (int i = 0; i < 3; ++i) chords.insert(chords.end(), cycle.begin(), cycle.end());
  song.Harmony(chords, 0.18, 0.24, 1600, 3200, false);
  Arpeggio(song, chords, 77, 0.25, 8, 88, 0.07, 0.45, 1);
  Arpeggio(song, chords, 77, 0.5, 0, 8, 0.06, 0.4, 1);
  Arpeggio(song, chords, 77, 0.5, 88, 96, 0.06, 0.4, 1);
  Sparkles(song, {84, 86, 88, 91, 93, 96, 98, 100}, 1.5, 0.03);
  return {"Aurora", 84, 24, song.Mixdown(0.75, 0.42, 1.0, {0.88, 0.3, 23})};
}

// Slow and flowing, like a tide: D dorian over a low drone, sparse bells, 72 BPM, 20 bars.
Track Aqua() {
  Song song(72, 20, 3003);
  const std::vector<Chord> chords{{4, 38, {62, 65, 69, 72}},
                                  {4, 36, {60, 64, 67, 71}},
                                  {4, 43, {59, 62, 67, 69}},
                                  {4, 38, {62, 65, 69, 76}},
                                  {4, 40, {59, 64, 67, 71}}};
  song.Harmony(chords, 0.22, 0.3, 700, 1500, false);
  for (int bar = 0; bar < 20; bar += 2)
    song.Put(BassNote(NoteHz(26), song.Seconds(8.4), 1.0), bar * 4, 0, 0.18, 0, 0.2);
  const std::vector<int> bells{62, 64, 69, 72, 74, 76, 81};
  for (double b = 0; b < song.beats(); b += 1) {
    if (song.rng().Uniform() < 0.62) continue;
    const int n = bells[static_cast<std::size_t>(song.rng().Int(static_cast<int>(bells.size())))];
    song.Put(FmTone(NoteHz(n), 3.0, 3.5, 1.6, 0.15, 0.9), b, song.rng().Range(-0.7, 0.7), 0.07, 0.5,
             0.9);
  }
  Sparkles(song, {86, 88, 93, 98}, 0.5, 0.025);
  return {"Aqua", 72, 20, song.Mixdown(1.5, 0.45, 1.2, {0.92, 0.4, 23})};
}

// Warm and gently driving: A minor, soft pulse and shaker, plucked bass line, 100 BPM, 28 bars.
Track Ember() {
  Song song(100, 28, 4004);
  const std::vector<Chord> cycle{
      {2, 45, {64, 69, 72}}, {2, 41, {65, 69, 72}}, {2, 48, {64, 67, 72}}, {2, 43, {62, 67, 71}}};
  std::vector<Chord> chords;
  for (int i = 0; i < 3; ++i) chords.insert(chords.end(), cycle.begin(), cycle.end());
  chords.push_back({2, 38, {62, 65, 69}});
  chords.push_back({2, 40, {59, 64, 67}});  // E minor (not major): the loop stays inside C major
  song.Harmony(chords, 0.16, 0.2, 1300, 2600, true);
  Arpeggio(song, chords, 69, 0.5, 0, 112, 0.08, 0.3, 1);
  for (double b = 0; b < song.beats(); b += 0.5) {
    const bool beat = std::fmod(b, 1.0) < 1e-9;
    song.Put(Shaker(beat ? 0.09 : 0.06, song.rng().Next()), b, 0.35, beat ? 0.05 : 0.035, 0, 0.2);
    if (std::fmod(b, 2.0) < 1e-9) song.Put(Thump(95, 48, 0.03, 0.12, 0.35), b, 0, 0.22, 0, 0.05);
  }
  Sparkles(song, {81, 84, 88, 93, 96}, 0.6, 0.03);
  return {"Ember", 100, 28, song.Mixdown(0.75, 0.3, 0.8, {0.82, 0.35, 23})};
}

// Pale and still, a moon: E minor colours, glassy bells over long pads, 66 BPM, 16 bars.
Track Selene() {
  Song song(66, 16, 5005);
  const std::vector<Chord> chords{{4, 40, {64, 67, 71, 74}},
                                  {4, 36, {60, 64, 67, 71}},
                                  {4, 45, {60, 64, 69, 72}},
                                  {4, 43, {62, 67, 71, 74}}};
  song.Harmony(chords, 0.2, 0.22, 900, 2000, false);
  const std::vector<int> bells{76, 79, 83, 86, 88, 91};
  // No bell strikes on the loop's first beat, where its attack would meet the seam.
  for (double b = 1; b < song.beats(); b += 1) {
    if (song.rng().Uniform() < 0.55) continue;
    const int n = bells[static_cast<std::size_t>(song.rng().Int(static_cast<int>(bells.size())))];
    song.Put(Bell(NoteHz(n), 2.4, 0.9, GlassPartials()), b, song.rng().Range(-0.8, 0.8), 0.06, 0.55,
             1.0);
  }
  Sparkles(song, {88, 91, 95, 100}, 0.4, 0.02);
  return {"Selene", 66, 16, song.Mixdown(1.5, 0.5, 1.3, {0.93, 0.42, 23})};
}

// Green and alive: G major with a plucked ostinato and a soft heartbeat, 92 BPM, 24 bars.
Track Verdant() {
  Song song(92, 24, 6006);
  const std::vector<Chord> cycle{
      {2, 43, {62, 67, 71}}, {2, 40, {64, 67, 71}}, {2, 36, {64, 67, 72}}, {2, 38, {62, 66, 69}}};
  std::vector<Chord> chords;
  for (int i = 0; i < 3; ++i) chords.insert(chords.end(), cycle.begin(), cycle.end());
  song.Harmony(chords, 0.15, 0.22, 1400, 2800, true);
  Arpeggio(song, chords, 74, 0.5, 0, 96, 0.09, 0.25, 0);
  for (double b = 0; b < song.beats(); b += 1)
    if (std::fmod(b, 4.0) < 1e-9 || std::fmod(b, 4.0) - 2.5 > -1e-9)
      song.Put(Thump(90, 50, 0.03, 0.1, 0.3), b, 0, 0.16, 0, 0.05);
  Sparkles(song, {86, 88, 91, 93, 98}, 0.7, 0.03);
  return {"Verdant", 92, 24, song.Mixdown(0.75, 0.35, 0.9, {0.84, 0.35, 23})};
}

// The edge of the map: A minor drones, slow low swells and far-off bells, 60 BPM, 16 bars.
Track Void() {
  Song song(60, 16, 7007);
  const std::vector<Chord> chords{{4, 33, {57, 60, 64, 71}},
                                  {4, 29, {57, 60, 65, 69}},
                                  {4, 31, {55, 59, 62, 67}},
                                  {4, 28, {55, 59, 64, 71}}};
  song.Harmony(chords, 0.22, 0.26, 500, 1100, false);
  for (int bar = 0; bar < 16; bar += 4)
    song.Put(BassNote(NoteHz(21), song.Seconds(16.4), 2.0), bar * 4, 0, 0.16, 0, 0.3);
  for (double b = 2; b < song.beats(); b += 4)
    song.Put(FmTone(NoteHz(81 + (static_cast<int>(b) % 8 == 2 ? 0 : 3)), 4.0, 3.5, 1.2, 0.3, 1.4),
             b, song.rng().Range(-0.9, 0.9), 0.045, 0.6, 1.2);
  return {"Void", 60, 16, song.Mixdown(2.0, 0.5, 1.4, {0.95, 0.45, 23})};
}

}  // namespace

std::vector<Track> MakeMusic() {
  return {Theme(), Aurora(), Aqua(), Ember(), Selene(), Verdant(), Void()};
}

}  // namespace synth
