#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "engine/audio/file_bytes.h"
#include "engine/audio/limiter.h"
#include "engine/audio/wav_reader.h"
#include "engine/audio/wav_writer.h"
#include "signal.h"

namespace orv {
namespace {

using test::Frequency;
using test::Peak;
using test::RenderChannel;
using test::SineClip;
using test::Slice;

constexpr int Rate = 44100;
constexpr std::size_t Settled = 2048;  // past the fade-in and the limiter's delay

TEST(MixerPitch, SineFrequencyScalesWithPitch) {
  for (float pitch : {0.5f, 1.0f, 1.5f, 2.0f, 5.9932f}) {
    SCOPED_TRACE(pitch);
    Mixer mixer(Rate);
    const SourceHandle source = mixer.AddSource(1, pitch);
    mixer.Play(source, SineClip(441, 0.5f, 4.0), 1, false);
    const auto out = Slice(RenderChannel(mixer, Rate / 2), Settled, 16384);
    EXPECT_NEAR(Frequency(out, Rate), 441.0 * pitch, 441.0 * pitch * 0.002);
    EXPECT_NEAR(Peak(out), 0.5f, 0.005f);  // interpolation keeps the level
  }
}

TEST(MixerPitch, DurationIsDividedByPitch) {
  Mixer mixer(Rate);
  const SourceHandle source = mixer.AddSource(1, 2);
  const VoiceHandle voice = mixer.Play(source, SineClip(441, 0.5f, 0.2), 1, false);  // 8820 frames
  int rendered = 0;
  while (mixer.IsSounding(voice) && rendered < Rate) {
    RenderChannel(mixer, 64);
    rendered += 64;
  }
  EXPECT_GE(rendered, 4410);
  EXPECT_LE(rendered, 4410 + 64);
}

TEST(MixerPitch, ClipRateIsConvertedToTheOutputRate) {
  Mixer mixer(Rate);
  mixer.Play(mixer.AddSource(1, 1), SineClip(441, 0.5f, 2.0, 22050), 1, false);
  EXPECT_NEAR(Frequency(Slice(RenderChannel(mixer, Rate / 2), Settled, 16384), Rate), 441.0, 0.5);
}

TEST(MixerVolume, SourceVolumeAndOneShotScaleMultiply) {
  struct Case {
    float volume, scale, peak;
  };
  for (const Case& c :
       {Case{1, 1, 0.8f}, Case{0.5f, 1, 0.4f}, Case{0.5f, 0.5f, 0.2f}, Case{0, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.volume << " x " << c.scale);
    Mixer mixer(Rate);
    mixer.Play(mixer.AddSource(c.volume, 1), SineClip(441, 0.8f, 1.0), c.scale, false);
    EXPECT_NEAR(Peak(Slice(RenderChannel(mixer, 8192), Settled, 4096)), c.peak, 0.002f);
  }
}

TEST(MixerVolume, ChangesReachVoicesAlreadySounding) {
  Mixer mixer(Rate);
  const SourceHandle source = mixer.AddSource(1, 1);
  mixer.Play(source, SineClip(441, 0.8f, 2.0), 1, false);
  RenderChannel(mixer, 4096);
  mixer.SetSource(source, 0.5f, 2);
  const auto out = Slice(RenderChannel(mixer, 16384), 1024, 8192);
  EXPECT_NEAR(Frequency(out, Rate), 882.0, 2.0);
  EXPECT_NEAR(Peak(out), 0.4f, 0.003f);
}

TEST(MixerVoices, OneShotsOverlapAndAdd) {
  Mixer mixer(Rate);
  const SourceHandle source = mixer.AddSource(1, 1);
  const VoiceHandle first = mixer.Play(source, test::ConstantClip(0.2f, Rate), 1, false);
  RenderChannel(mixer, 2048);
  const VoiceHandle second = mixer.Play(source, test::ConstantClip(0.2f, Rate), 1, false);
  const auto out = RenderChannel(mixer, 2048);
  EXPECT_TRUE(mixer.IsSounding(first));
  EXPECT_TRUE(mixer.IsSounding(second));
  EXPECT_TRUE(mixer.IsSourceSounding(source));
  EXPECT_NEAR(out[1000], 0.4f, 1e-5f);  // both sound: the second did not cut the first
  mixer.StopSource(source);
  EXPECT_FALSE(mixer.IsSounding(first));
  EXPECT_FALSE(mixer.IsSourceSounding(source));
}

TEST(MixerVoices, StartEndAndStopDoNotClick) {
  Mixer mixer(Rate);
  const SourceHandle source = mixer.AddSource(1, 1);
  // A clip that starts and ends at full level would click without the ramps.
  mixer.Play(source, test::ConstantClip(0.8f, 3000), 1, false);
  const auto played = RenderChannel(mixer, 4000);
  EXPECT_NEAR(played[1500], 0.8f, 1e-5f);
  EXPECT_LT(test::LargestStep(played), 0.8f / 32 + 1e-4f);
  EXPECT_EQ(played.back(), 0.0f);

  const VoiceHandle held = mixer.Play(source, test::ConstantClip(0.8f, Rate), 1, false);
  auto stopped = RenderChannel(mixer, 1000);
  mixer.Stop(held);
  EXPECT_FALSE(mixer.IsSounding(held));
  const auto tail = RenderChannel(mixer, 1000);
  stopped.insert(stopped.end(), tail.begin(), tail.end());
  EXPECT_LT(test::LargestStep(stopped), 0.8f / 32 + 1e-4f);
  EXPECT_EQ(stopped.back(), 0.0f);
}

TEST(MixerVoices, LoopWrapsWithoutASeam) {
  Mixer mixer(Rate);
  // 441 Hz at 44.1 kHz: exactly 100 periods in 10 000 frames, so the loop is a continuous sine.
  mixer.Play(mixer.AddSource(1, 1), SineClip(441, 0.5f, 10000.0 / Rate), 1, true);
  const auto out = RenderChannel(mixer, 35000);
  float worst = 0;
  for (std::size_t i = Settled; i < out.size(); ++i) {
    const double t = static_cast<double>(i) - Limiter::LookAhead;
    worst = std::max(worst, std::fabs(out[i] - 0.5f * static_cast<float>(std::sin(
                                                          2 * std::numbers::pi * 441 * t / Rate))));
  }
  EXPECT_LT(worst, 1e-5f);
}

// Mono and stereo clips, looping and not, at several pitches, with a volume change and a stop
// part-way: the steady loops give the very samples the per-frame path gives.
TEST(MixerVoices, SteadyRunsMixExactlyAsThePerFrameLoop) {
  auto stereo = AudioClip::Create("stereo", 30000, 2, 48000);
  std::vector<float> s(60000);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * std::sin(0.003f * static_cast<float>(i));
  stereo->SetData(s, 0);
  const auto mono = SineClip(330, 0.5f, 0.4);
  auto render = [&](bool steady) {
    MixVoice::steadyRuns = steady;
    Mixer mixer(Rate);
    std::vector<SourceHandle> sources;
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < 6; ++i) {
      sources.push_back(mixer.AddSource(0.3f, 1.0f + 0.45f * static_cast<float>(i)));
      voices.push_back(mixer.Play(sources.back(), i % 2 ? stereo : mono, 0.8f, i % 3 == 0));
    }
    std::vector<float> out(2 * 30000);
    for (int block = 0; block < 60; ++block) {
      if (block == 20) mixer.SetSource(sources[1], 0.7f, 2.3f);
      if (block == 35) mixer.Stop(voices[0]);
      mixer.Render(out.data() + 1000 * block, 500);
    }
    MixVoice::steadyRuns = true;
    return out;
  };
  const std::vector<float> steady = render(true), general = render(false);
  ASSERT_EQ(steady.size(), general.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < steady.size(); ++i) differing += steady[i] != general[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(Peak(steady), 0.1f);
}

// A 16-bit WAV file is held as 16-bit samples, in half the memory of floats, and mixes to the
// bit as the float clip of the same samples does: mono and stereo, looping and not, at several
// pitches, on the steady loops and on the per-frame path. Changing its samples makes it floats.
TEST(MixerVoices, SixteenBitClipsMixExactlyAsTheirFloats) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orv-mix16-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::shared_ptr<AudioClip> files[2], floats[2];
  for (int channels = 1; channels <= 2; ++channels) {
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = 48000;
    pcm.samples.resize(static_cast<std::size_t>(20000 * channels));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
      pcm.samples[i] = 0.7f * std::sin(0.0041f * static_cast<float>(i) + (i % 2 ? 1.0f : 0.0f));
    const auto file = dir / ("clip" + std::to_string(channels) + ".wav");
    std::string error;
    ASSERT_TRUE(WriteWavFile(file, pcm, WavFormat::Pcm16, error)) << error;
    auto& loaded = files[channels - 1];
    loaded = AudioClip::LoadFile(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->MemoryBytes(), pcm.samples.size() * 2);
    // The floats the file decodes to, and the same read back from the 16-bit clip.
    PcmBuffer decoded;
    ASSERT_TRUE(ReadWavFile(file, decoded, error)) << error;
    std::vector<float> samples(pcm.samples.size());
    ASSERT_TRUE(loaded->GetData(samples, 0));
    EXPECT_EQ(samples, decoded.samples);
    floats[channels - 1] = AudioClip::Create("floats", 20000, channels, 48000);
    floats[channels - 1]->SetData(decoded.samples, 0);
  }
  std::filesystem::remove_all(dir);
  auto render = [](const std::shared_ptr<AudioClip>(&clips)[2], bool steady) {
    MixVoice::steadyRuns = steady;
    Mixer mixer(Rate);
    for (int i = 0; i < 6; ++i)
      mixer.Play(mixer.AddSource(0.3f, 0.6f + 0.45f * static_cast<float>(i)), clips[i % 2], 0.8f,
                 i % 3 == 0);
    std::vector<float> out(2 * 30000);
    for (int block = 0; block < 60; ++block) mixer.Render(out.data() + 1000 * block, 500);
    MixVoice::steadyRuns = true;
    return out;
  };
  for (const bool steady : {true, false}) {
    SCOPED_TRACE(steady ? "steady loops" : "per-frame path");
    const std::vector<float> sixteen = render(files, steady), reference = render(floats, steady);
    EXPECT_EQ(sixteen, reference);
    EXPECT_GT(Peak(sixteen), 0.1f);
  }
  const std::vector<float> one = {0.25f};
  ASSERT_TRUE(files[1]->SetData(one, 7));
  EXPECT_EQ(files[1]->MemoryBytes(), 40000 * sizeof(float));
  std::vector<float> back(2);
  ASSERT_TRUE(files[1]->GetData(back, 7));
  EXPECT_EQ(back[0], 0.25f);
}

// A long OGG file streams: its bytes are read when a voice starts and go when the last voice
// playing it has finished, so music no longer playing takes no memory; it plays again after.
TEST(MixerVoices, AStreamedFileHoldsItsBytesOnlyWhilePlaying) {
  auto clip =
      AudioClip::LoadFile(std::string(ORVANTA_CONTENT_DIR) + "/Audio/Music/OrvantaTheme.ogg");
  ASSERT_TRUE(clip);
  ASSERT_TRUE(clip->streamed());
  EXPECT_EQ(clip->MemoryBytes(), 0u);
  Mixer mixer(Rate);
  mixer.SetRenderOnMainThread(true);
  const SourceHandle source = mixer.AddSource(1, 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const VoiceHandle voice = mixer.Play(source, clip, 1, true);
    ASSERT_TRUE(voice.valid());
    EXPECT_GT(clip->MemoryBytes(), 100000u);
    EXPECT_GT(Peak(Slice(RenderChannel(mixer, 8192), Settled, 4096)), 0.01f);
    mixer.Stop(voice);
    RenderChannel(mixer, 1024);  // the stop fade
    mixer.Collect();
    EXPECT_EQ(clip->MemoryBytes(), 0u);
  }
}

TEST(MixerVoices, PoolIsBoundedAndRefills) {
  Mixer mixer(Rate);
  const SourceHandle source = mixer.AddSource(1, 1);
  const auto clip = test::ConstantClip(0.001f, 100);
  for (int i = 0; i < Mixer::MaxVoices; ++i)
    ASSERT_TRUE(mixer.Play(source, clip, 1, false).valid());
  EXPECT_FALSE(mixer.Play(source, clip, 1, false).valid());
  RenderChannel(mixer, 512);  // all finish
  EXPECT_TRUE(mixer.Play(source, clip, 1, false).valid());
  mixer.Collect();
  EXPECT_EQ(mixer.VoicesInUse(), 1);
}

TEST(MixerVoices, StreamedClipSoundsLikeTheDecodedOneAndLoopsSeamlessly) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  ASSERT_TRUE(
      ReadFileBytes(ORVANTA_SOURCE_DIR "/tests/engine/audio/data/sine_440_660.ogg", *bytes));
  std::string error;
  auto streamed = AudioClip::FromEncoded("stream", bytes, error);
  ASSERT_TRUE(streamed) << error;
  PcmBuffer pcm;
  ASSERT_TRUE(DecodeOgg(bytes, pcm, error)) << error;
  auto decoded = AudioClip::FromPcm("decoded", pcm);
  ASSERT_EQ(streamed->samples(), decoded->samples());

  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    Mixer a(Rate), b(Rate);
    a.Play(a.AddSource(1, 1), streamed, 1, loop);
    b.Play(b.AddSource(1, 1), decoded, 1, loop);
    const int frames = decoded->samples() * 2 + 5000;  // across the end (twice when looping)
    std::vector<float> sa(static_cast<std::size_t>(2 * frames)), sb(sa.size());
    a.Render(sa.data(), frames);
    b.Render(sb.data(), frames);
    float worst = 0;
    for (std::size_t i = 0; i < sa.size(); ++i) worst = std::max(worst, std::fabs(sa[i] - sb[i]));
    EXPECT_LT(worst, 1e-6f);
    // The two channels keep their own tones: 440 Hz left, 660 Hz right.
    std::vector<float> left, right;
    for (int i = 2000; i < 30000; ++i) {
      left.push_back(sa[static_cast<std::size_t>(2 * i)]);
      right.push_back(sa[static_cast<std::size_t>(2 * i + 1)]);
    }
    EXPECT_NEAR(Frequency(left, Rate), 440.0, 1.0);
    EXPECT_NEAR(Frequency(right, Rate), 660.0, 1.0);
    const float late = Peak(Slice(sa, sa.size() - 4000, 4000));
    if (loop)
      EXPECT_GT(late, 0.2f);
    else
      EXPECT_EQ(late, 0.0f);
  }
}

// A paused voice fades out, holds its read position in silence and, resumed, goes on from there
// with a fade in: after the resume the output is the unpaused output shifted by the time held.
// Decoded and streamed clips, looping and not.
TEST(MixerVoices, PauseHoldsThePositionAndResumeGoesOnFromItWithoutAClick) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  ASSERT_TRUE(
      ReadFileBytes(ORVANTA_SOURCE_DIR "/tests/engine/audio/data/sine_440_660.ogg", *bytes));
  std::string error;
  auto streamed = AudioClip::FromEncoded("stream", bytes, error);
  ASSERT_TRUE(streamed) << error;
  struct Case {
    const char* name;
    std::shared_ptr<AudioClip> clip;
    bool loop;
  };
  const int pauseAt = 5000, held = 20000, after = 12000;
  constexpr int Ramp = MixVoice::PauseRampFrames;
  for (const Case& c : {Case{"decoded", SineClip(441, 0.5f, 1.0), false},
                        Case{"decoded loop", SineClip(441, 0.5f, 10000.0 / Rate), true},
                        Case{"streamed", streamed, false}, Case{"streamed loop", streamed, true}}) {
    SCOPED_TRACE(c.name);
    Mixer straight(Rate), paused(Rate);
    straight.Play(straight.AddSource(1, 1), c.clip, 1, c.loop);
    const SourceHandle source = paused.AddSource(1, 1);
    const VoiceHandle voice = paused.Play(source, c.clip, 1, c.loop);
    const auto reference = RenderChannel(straight, pauseAt + Ramp + after);

    auto out = RenderChannel(paused, pauseAt);
    paused.Pause(voice);
    EXPECT_TRUE(paused.IsPaused(voice));
    EXPECT_FALSE(paused.IsSounding(voice));
    EXPECT_FALSE(paused.IsSourceSounding(source));
    const auto hold = RenderChannel(paused, held);
    paused.Collect();
    EXPECT_EQ(paused.VoicesInUse(), 1);  // held, not finished
    paused.Resume(voice);
    EXPECT_TRUE(paused.IsSounding(voice));
    const auto resumed = RenderChannel(paused, after);

    // Silent once the fade and the limiter's delay are through, until the resume.
    EXPECT_EQ(Peak(Slice(hold, Ramp + Limiter::LookAhead, held)), 0.0f);
    // From the end of the fade in on, the unpaused sound resumes where the fade out left it.
    float worst = 0;
    for (int k = Ramp + Limiter::LookAhead; k < after - Ramp; ++k)
      worst = std::max(worst, std::fabs(resumed[static_cast<std::size_t>(k)] -
                                        reference[static_cast<std::size_t>(pauseAt + Ramp + k)]));
    EXPECT_LT(worst, 1e-6f);
    EXPECT_GT(Peak(Slice(resumed, 2 * Ramp + Limiter::LookAhead, 2000)), 0.2f);
    // No jump across the pause and the resume larger than the tone's own, plus a ramp step.
    out.insert(out.end(), hold.begin(), hold.end());
    out.insert(out.end(), resumed.begin(), resumed.end());
    EXPECT_LT(test::LargestStep(out), test::LargestStep(reference) + 0.5f / Ramp);
  }
}

// Pause and resume touch only a live voice; stopping a held voice frees its slot at once.
TEST(MixerVoices, PausedVoicesStopAndStaleHandlesAreIgnored) {
  Mixer mixer(Rate);
  const SourceHandle source = mixer.AddSource(1, 1);
  const VoiceHandle shortVoice = mixer.Play(source, test::ConstantClip(0.2f, 100), 1, false);
  RenderChannel(mixer, 512);  // finished
  mixer.Pause(shortVoice);
  EXPECT_FALSE(mixer.IsPaused(shortVoice));
  mixer.Collect();
  EXPECT_EQ(mixer.VoicesInUse(), 0);

  const VoiceHandle voice = mixer.Play(source, test::ConstantClip(0.2f, Rate), 1, true);
  RenderChannel(mixer, 1024);
  mixer.Pause(voice);
  RenderChannel(mixer, 1024);
  mixer.Stop(voice);
  EXPECT_FALSE(mixer.IsPaused(voice));
  mixer.Resume(voice);  // stopped: stays stopped
  RenderChannel(mixer, Mixer::BlockFrames);
  mixer.Collect();
  EXPECT_EQ(mixer.VoicesInUse(), 0);
  EXPECT_EQ(Peak(RenderChannel(mixer, 1024)), 0.0f);
}

TEST(MixerLimiter, TwelveFullScaleVoicesStayInsideWithoutHardClipping) {
  Mixer mixer(Rate);
  const auto clip = SineClip(441, 1.0f, 2.0);
  for (int i = 0; i < 12; ++i) mixer.Play(mixer.AddSource(1, 1), clip, 1, false);
  const auto out = RenderChannel(mixer, Rate);
  EXPECT_LE(Peak(out), 1.0f);
  int pinned = 0;
  for (float x : out) pinned += std::fabs(x) > 0.999f;
  EXPECT_EQ(pinned, 0);
  // Once the gain has settled the result is the same sine, only quieter: no distortion.
  double dot = 0, ss = 0, rr = 0;
  for (std::size_t i = Rate / 10; i < out.size(); ++i) {
    const double ref =
        std::sin(2 * std::numbers::pi * 441 * (static_cast<double>(i) - Limiter::LookAhead) / Rate);
    dot += out[i] * ref;
    ss += out[i] * out[i];
    rr += ref * ref;
  }
  EXPECT_GT(dot / std::sqrt(ss * rr), 0.9999);
  EXPECT_NEAR(Peak(Slice(out, Rate / 10, Rate / 2)), Limiter::Threshold, 0.01f);
}

TEST(MixerLimiter, QuietMixPassesUnchanged) {
  Mixer mixer(Rate);
  mixer.Play(mixer.AddSource(1, 1), SineClip(441, 0.7f, 1.0), 1, false);
  const auto out = RenderChannel(mixer, 8192);
  EXPECT_NEAR(Peak(Slice(out, Settled, 4096)), 0.7f, 1e-4f);
}

}  // namespace
}  // namespace orv
