// The shipped sounds as they come out of the offline mix: the score cascade's ticks climb the
// major scale in the rendered file, and the theme loops without a seam.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/limiter.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/engine.h"
#include "engine/prefs/player_prefs.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Power of `hz` in the left channel over [from, from + count) frames (Goertzel).
double Power(const PcmBuffer& pcm, std::size_t from, std::size_t count, double hz) {
  const double k = 2 * std::cos(2 * std::numbers::pi * hz / pcm.sampleRate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + count && i < pcm.frames(); ++i) {
    const double s = pcm.samples[2 * i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(RenderedAudio, CascadeTicksClimbTheScaleInTheMix) {
  char pattern[] = "/tmp/orv-render-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path file = fs::path(pattern) / "cascade.wav";
  std::vector<SoundLogEntry> ticks;
  {
    auto engine = std::make_unique<Engine>();
    Resources::Of(*engine).root = ORVANTA_CONTENT_DIR;
    AudioOptions options;
    options.offline = true;
    options.outFile = file;
    InstallAudio(*engine, options);
    engine->Frame(1.0 / 60);
    for (int i = 0; i < 10; ++i) {
      Sfx::ScoreCascade();
      for (int f = 0; f < 8; ++f) engine->Frame(1.0 / 60);  // 0.133 s apart: inside the window
    }
    for (int f = 0; f < 60; ++f) engine->Frame(1.0 / 60);
    ticks = TakeSoundLog(*engine);
    engine.reset();
  }
  PcmBuffer pcm;
  std::string error;
  ASSERT_TRUE(ReadWavFile(file, pcm, error)) << error;
  fs::remove_all(pattern);
  ASSERT_EQ(ticks.size(), 10u);

  // The tick is a C5 bell: step k of the cascade sounds at 523.25 Hz × 2^(semitones/12).
  const int semitones[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19};
  for (std::size_t k = 0; k < ticks.size(); ++k) {
    SCOPED_TRACE(k);
    const auto onset =
        static_cast<std::size_t>(ticks[k].time * pcm.sampleRate) + Limiter::LookAhead;
    const std::size_t window = 2048;
    std::size_t best = 0;
    double bestPower = -1;
    for (std::size_t step = 0; step < 12; ++step) {
      const double p =
          Power(pcm, onset + 64, window, 523.25 * std::pow(2.0, semitones[step] / 12.0));
      if (p > bestPower) bestPower = p, best = step;
    }
    EXPECT_EQ(best, k);  // the loudest scale tone right after each onset is that tick's step
  }
}

TEST(RenderedAudio, ThemeLoopsWithoutAGapOrAClick) {
  Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
  auto theme = Resources::Load<AudioClip>(AudioManager::ThemePath);
  ASSERT_NE(theme, nullptr);
  const int rate = theme->frequency();
  const int period = theme->samples();
  Mixer mixer(rate);
  mixer.Play(mixer.AddSource(1, 1), theme, 1, true);
  const int frames = period + 3 * rate;
  std::vector<float> out(static_cast<std::size_t>(2 * frames));
  mixer.Render(out.data(), frames);

  // The second pass repeats the first sample for sample (after the first pass's fade-in)...
  float worst = 0;
  for (int i = 1000; i < 3 * rate; ++i) {
    const auto a = static_cast<std::size_t>(2 * i), b = static_cast<std::size_t>(2 * (i + period));
    worst = std::max({worst, std::fabs(out[a] - out[b]), std::fabs(out[a + 1] - out[b + 1])});
  }
  EXPECT_LT(worst, 1e-5f);
  // ...and the step across the loop point is no larger than the music's own steps around it.
  auto step = [&](int i) {
    return std::fabs(out[static_cast<std::size_t>(2 * i)] -
                     out[static_cast<std::size_t>(2 * i - 2)]);
  };
  const int seam = period + Limiter::LookAhead;
  float around = 0;
  for (int i = seam - 2000; i < seam + 2000; ++i)
    if (std::abs(i - seam) > 2) around = std::max(around, step(i));
  for (int i = seam - 2; i <= seam + 2; ++i) EXPECT_LE(step(i), around);
}

}  // namespace
}  // namespace orv
