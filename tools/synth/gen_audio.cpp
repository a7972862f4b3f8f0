// Writes the game's sound effects (WAV, under <content>/Audio/SFX/) and music loops (WAV, to
// --music-wav DIR for encoding, or under <content>/Audio/Music/ when no encoder is at hand).
// Output is fully determined by the code (fixed seeds, no clock): reruns give identical files.
// Prints each clip's length, peak and loudness so levels can be balanced.
//
// Usage: gen_audio <content-dir> [--music-wav DIR]
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "effects.h"
#include "engine/audio/wav_writer.h"
#include "loudness.h"
#include "music.h"

namespace {

namespace fs = std::filesystem;

double Db(double x) { return x > 0 ? 20 * std::log10(x) : -200; }

bool Write(const fs::path& file, const orv::PcmBuffer& pcm, orv::WavFormat format) {
  std::string error;
  if (orv::WriteWavFile(file, pcm, format, error)) return true;
  std::fprintf(stderr, "gen_audio: %s\n", error.c_str());
  return false;
}

// The largest jump across the loop point against the largest jump anywhere else: a seam shows
// as a wrap step far above the music's own steps.
double SeamRatio(const synth::Stereo& s) {
  double inside = 1e-12;
  for (std::size_t i = 1; i < s.size(); ++i)
    inside = std::max(
        {inside, std::fabs(double(s.l[i]) - s.l[i - 1]), std::fabs(double(s.r[i]) - s.r[i - 1])});
  const double wrap = std::max(std::fabs(double(s.l.front()) - s.l.back()),
                               std::fabs(double(s.r.front()) - s.r.back()));
  return wrap / inside;
}

int Usage(std::FILE* to = stderr) {
  std::fprintf(to, "usage: gen_audio <content-dir> [--music-wav DIR]\n");
  return to == stderr ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path content, musicDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Usage(stdout);
    if (arg == "--music-wav" && i + 1 < argc) {
      musicDir = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && content.empty()) {
      content = arg;
    } else {
      std::fprintf(stderr, "gen_audio: unexpected argument '%s'\n", arg.c_str());
      return Usage();
    }
  }
  if (content.empty()) return Usage();
  try {
    const fs::path sfxDir = content / "Audio" / "SFX";
    if (musicDir.empty()) musicDir = content / "Audio" / "Music";
    fs::create_directories(sfxDir);
    fs::create_directories(musicDir);

    std::printf("%-22s %7s %8s %10s %7s\n", "effect", "seconds", "peak dB", "as played", "wanted");
    for (const synth::Effect& e : synth::MakeEffects()) {
      orv::PcmBuffer pcm{1, synth::Rate, e.samples};
      if (!Write(sfxDir / (e.name + ".wav"), pcm, orv::WavFormat::Pcm16)) return 1;
      const double asPlayed = synth::MomentaryLoudness(e.samples) + Db(e.callVolume);
      std::printf("%-22s %7.3f %8.1f %10.1f %7.1f\n", e.name.c_str(),
                  double(e.samples.size()) / synth::Rate, Db(synth::PeakOf(e.samples)), asPlayed,
                  e.loudness);
    }

    std::printf("\n%-14s %5s %5s %8s %8s %9s %6s\n", "music", "bpm", "bars", "seconds", "peak dB",
                "loudness", "seam");
    for (const synth::Track& t : synth::MakeMusic()) {
      orv::PcmBuffer pcm{2, synth::Rate, {}};
      pcm.samples.resize(2 * t.loop.size());
      for (std::size_t i = 0; i < t.loop.size(); ++i) {
        pcm.samples[2 * i] = t.loop.l[i];
        pcm.samples[2 * i + 1] = t.loop.r[i];
      }
      if (!Write(musicDir / (t.name + ".wav"), pcm, orv::WavFormat::Float32)) return 1;
      synth::Mono mid(t.loop.size());
      for (std::size_t i = 0; i < mid.size(); ++i) mid[i] = 0.5f * (t.loop.l[i] + t.loop.r[i]);
      std::printf("%-14s %5.0f %5d %8.2f %8.1f %9.1f %6.3f\n", t.name.c_str(), t.bpm, t.bars,
                  double(t.loop.size()) / synth::Rate, Db(t.loop.Peak()),
                  synth::MomentaryLoudness(mid), SeamRatio(t.loop));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_audio: %s\n", e.what());
    return 1;
  }
  return 0;
}
