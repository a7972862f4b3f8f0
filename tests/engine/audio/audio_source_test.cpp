/*
 * Drives AudioSource components through a whole engine and checks their playing state, the mixer's
 * voice count, the sound log and a written WAV file. Most tests use offline audio, where engine
 * frames move the sound on, so clip lengths can be checked in frames without waiting. Others take
 * the audio system away, let the device fail to open, or let a device thread mix in real time. The
 * last one runs two engines side by side to check that each keeps its own sound and log.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "signal.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::SineClip;

// The engine is built first and audio installed into it. `audio` points into that engine and
// dangles once a test calls RemoveAudio, so such tests must not use it afterwards.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>();
    AudioOptions options;
    options.offline = true;
    audio = &InstallAudio(*engine, options);
  }
  void TearDown() override { engine.reset(); }
  // The default step of 0.01 s is 441 samples at 44.1 kHz, so a clip of 0.25 s lasts 25 frames.
  void Frames(int n, double dt = 0.01) {
    for (int i = 0; i < n; ++i) engine->Frame(dt);
  }
  // Turns play-on-awake off so that a source made here sounds only when the test starts it.
  AudioSource* NewSource(const char* name = "Speaker") {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    return source;
  }

  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;  // owned by the engine
};

TEST_F(AudioSourceTest, MainClipPlaysForItsLengthDividedByPitch) {
  for (float pitch : {1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    AudioSource* source = NewSource();
    source->SetClip(SineClip(441, 0.5f, 0.25));
    source->SetPitch(pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // At pitch 2 the clip lasts 12.5 frames, rounded to 13: it must still play after 11 frames and
    // be over after 14. At pitch 1 the checks fall at 23 and 26.
    const int frames = static_cast<int>(std::lround(25 / pitch));  // 10 ms frames
    Frames(frames - 2);
    EXPECT_TRUE(source->isPlaying());
    Frames(3);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndStopEndsOneShotsToo) {
  AudioSource* source = NewSource();
  source->SetClip(SineClip(441, 0.5f, 0.1));
  source->SetLoop(true);
  source->Play();
  // Five seconds is far longer than the frames run here, so the one-shot is still sounding when
  // Stop is called.
  source->PlayOneShot(SineClip(441, 0.5f, 5.0));
  Frames(50);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // isPlaying turns false at once, but a stopped voice fades out before its slot is free, so the
  // count is read some frames later.
  Frames(2);
  EXPECT_EQ(audio->mixer().VoicesInUse(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsAndSettingAnotherClipStopsTheMainClip) {
  AudioSource* source = NewSource();
  auto clip = SineClip(441, 0.5f, 1.0);
  source->SetClip(clip);
  source->Play();
  Frames(10);
  source->Play();  // from the beginning again: one voice, not two
  // Gives the voice cut by the second Play time to fade and free its slot.
  Frames(1);
  EXPECT_EQ(audio->mixer().VoicesInUse(), 1);
  source->SetClip(clip);  // the same clip changes nothing
  EXPECT_TRUE(source->isPlaying());
  source->SetClip(SineClip(220, 0.5f, 1.0));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SoundLogNamesClipVolumePitchVoiceAndTime) {
  GameObject* pool = GameObject::Create("Pool");
  auto* first = pool->AddComponent<AudioSource>();
  auto* second = pool->AddComponent<AudioSource>();
  second->SetVolume(0.5f);
  second->SetPitch(1.5f);
  // Taking the log also empties it, so only the two one-shots below are left to count.
  TakeSoundLog(*engine);
  Frames(3);
  first->PlayOneShot(SineClip(441, 0.5f, 0.1, 44100, "sfx_a"), 0.8f);
  second->PlayOneShot(SineClip(441, 0.5f, 0.1, 44100, "sfx_b"), 0.5f);
  const auto log = TakeSoundLog(*engine);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].name, "sfx_a");
  EXPECT_EQ(log[0].object, "Pool");
  EXPECT_FLOAT_EQ(log[0].volume, 0.8f);
  EXPECT_EQ(log[0].voice, 0);
  EXPECT_NEAR(log[0].time, 0.03, 1e-9);
  EXPECT_EQ(log[1].name, "sfx_b");
  // The log holds the product of source volume and one-shot scale: 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(log[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(log[1].pitch, 1.5f);
  EXPECT_EQ(log[1].voice, 1);
  EXPECT_TRUE(TakeSoundLog(*engine).empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsEnableAndDestroyStops) {
  GameObject* go = GameObject::Create("Music");
  // Inactive before the component is added, so the source is not enabled until it has its clip.
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(SineClip(441, 0.5f, 5.0));
  EXPECT_FALSE(source->isPlaying());
  go->SetActive(true);  // enabled with playOnAwake: plays
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  Destroy(go);
  Frames(2);
  EXPECT_EQ(audio->mixer().VoicesInUse(), 0);
}

// Pause holds the main clip (not a start: nothing is logged when it goes on); one-shots still
// play. Play, Stop, another clip or disabling drop the hold, so UnPause then does nothing.
TEST_F(AudioSourceTest, PauseHoldsTheMainClipUntilUnPauseAndPlayStopOrANewClipDropIt) {
  AudioSource* source = NewSource();
  source->SetClip(SineClip(441, 0.5f, 1.0));
  source->SetLoop(true);
  source->Play();
  Frames(10);
  source->Pause();
  EXPECT_TRUE(source->isPaused());
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(SineClip(441, 0.5f, 0.1));
  // One-shots count as playing even while the main clip is held.
  EXPECT_TRUE(source->isPlaying());
  // 0.3 s outlasts the 0.1 s one-shot, which leaves only the held clip, and that does not count as
  // playing.
  Frames(30);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
  EXPECT_EQ(TakeSoundLog(*engine).size(), 2u);  // the Play and the one-shot

  struct Case {
    const char* name;
    // Lambdas without captures convert to plain function pointers, so the source is passed in as
    // an argument.
    void (*drop)(AudioSource&);
    bool playsAfter;
  };
  for (const Case& c : {
           Case{"Play", [](AudioSource& s) { s.Play(); }, true},
           Case{"Stop", [](AudioSource& s) { s.Stop(); }, false},
           Case{"SetClip", [](AudioSource& s) { s.SetClip(SineClip(220, 0.5f, 1.0)); }, false},
           Case{"disable", [](AudioSource& s) { s.SetEnabled(false); }, false},
       }) {
    SCOPED_TRACE(c.name);
    // Brings the source to the same state whatever the case before left: enabled, and with a new
    // clip, which also stops a main clip still sounding.
    source->SetEnabled(true);
    source->SetClip(SineClip(441, 0.5f, 1.0));
    source->Play();
    Frames(2);
    source->Pause();
    c.drop(*source);
    EXPECT_FALSE(source->isPaused());
    source->UnPause();
    EXPECT_EQ(source->isPlaying(), c.playsAfter);
    Frames(2);
    // After Play the held voice must be gone, leaving at most the new one; the two frames cover
    // the fade.
    EXPECT_LE(audio->mixer().VoicesInUse(), c.playsAfter ? 1 : 0);
  }
}

TEST_F(AudioSourceTest, WithoutAnAudioSystemStateIsKeptAndNothingBreaks) {
  AudioSource* source = NewSource();
  // Removed after the source was made, so the source has to cope with losing its system as well as
  // with never having one.
  RemoveAudio(*engine);
  source->SetClip(SineClip(441, 0.5f, 0.1));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Pause();
  EXPECT_TRUE(source->isPaused());
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->PlayOneShot(SineClip(441, 0.5f, 0.1));
  Frames(30);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // With no audio system neither the Play nor the one-shot is logged, and taking the log still
  // works.
  EXPECT_TRUE(TakeSoundLog(*engine).empty());
}

TEST_F(AudioSourceTest, AudioOutFileFollowsTheFrameClock) {
  // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer to
  // a literal.
  char pattern[] = "/tmp/orv-out-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path file = fs::path(pattern) / "out.wav";
  // Enabled before the first frame, so that positions in the file match the engine clock from its
  // start.
  ASSERT_TRUE(audio->EnableAudioOut(file));
  AudioSource* source = NewSource();
  // Ten frames of 1/60 s are 7350 samples of silence before the sound; all sixty make 44100.
  Frames(10, 1.0 / 60);
  source->PlayOneShot(SineClip(441, 0.5f, 0.2));
  const double started = Time::realtimeAsDouble();
  Frames(50, 1.0 / 60);
  const double end = Time::realtimeAsDouble();
  RemoveAudio(*engine);  // completes the file

  PcmBuffer pcm;
  std::string error;
  ASSERT_TRUE(ReadWavFile(file, pcm, error)) << error;
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_NEAR(static_cast<double>(pcm.frames()), end * 44100, 1.0);
  // Samples are interleaved in stereo, so 2 * firstSound is the left channel. A sine starts at
  // zero, so the first nonzero sample can come slightly late, hence the tolerance below.
  std::size_t firstSound = 0;
  while (firstSound < pcm.frames() && pcm.samples[2 * firstSound] == 0) ++firstSound;
  // The sound starts where the clock stood when it was played (plus the limiter's look-ahead).
  EXPECT_NEAR(static_cast<double>(firstSound), std::floor(started * 44100) + Limiter::LookAhead,
              2.0);
  fs::remove_all(pattern);
}

TEST_F(AudioSourceTest, ADeviceThatCannotOpenWarnsOnceAndRunsSilent) {
  const char* saved = getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer from getenv; `saved` then only tells whether
  // the variable was set at all.
  const std::string keep = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Log::SetQuiet(true);
  Log::TakeLines();
  {
    // Built in its own scope, apart from the fixture's engine, so it is gone before the driver
    // variable is restored.
    AudioSystem device(AudioOptions{});
    const auto lines = Log::TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("audio: ", 0), 0u);
    EXPECT_TRUE(device.silent());
    EXPECT_FALSE(device.EnableAudioOut("/tmp/never.wav"));
  }
  Log::TakeLines();
  Log::SetQuiet(false);
  if (saved)
    setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioSourceTest, DeviceThreadMixesInRealTime) {
  // SDL's dummy driver takes samples without needing sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  RemoveAudio(*engine);  // the fixture's offline audio makes way for a device
  AudioSystem& device = InstallAudio(*engine, AudioOptions{});
  ASSERT_FALSE(device.silent());
  ASSERT_FALSE(device.offline());
  AudioSource* source = NewSource();
  source->SetClip(SineClip(441, 0.5f, 0.1));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // No engine frame runs here, so only the audio thread can end the 0.1 s clip. The deadline keeps
  // a stuck thread from hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (source->isPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(source->isPlaying());  // the audio thread played it to its end
  // A finished voice keeps its slot until it is collected, so this is done by hand before
  // counting.
  device.mixer().Collect();
  EXPECT_EQ(device.mixer().VoicesInUse(), 0);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(AudioTwoEngines, EachEnginesSourcesSoundOnItsOwnSystem) {
  AudioOptions options;
  options.offline = true;
  auto a = std::make_unique<Engine>();
  AudioSystem& audioA = InstallAudio(*a, options);
  auto b = std::make_unique<Engine>();  // built last: once the "current" audio of the process
  AudioSystem& audioB = InstallAudio(*b, options);
  {
    // Makes the older engine current, so the object and its source belong to it although the other
    // was built last.
    EngineScope at(*a);
    auto* source = GameObject::Create("InA")->AddComponent<AudioSource>();
    source->PlayOneShot(test::SineClip(441, 0.5f, 0.1));
  }
  EXPECT_EQ(audioA.mixer().VoicesInUse(), 1);
  EXPECT_EQ(audioB.mixer().VoicesInUse(), 0);
  const auto logA = TakeSoundLog(*a);
  ASSERT_EQ(logA.size(), 1u);
  EXPECT_EQ(logA[0].object, "InA");
  EXPECT_TRUE(TakeSoundLog(*b).empty());
  // audioA dangles from here on; only the other engine's system may still be used.
  a.reset();  // the older one goes first; the other keeps sounding
  EXPECT_EQ(AudioSystem::Of(*b), &audioB);
}

}  // namespace
}  // namespace orv
