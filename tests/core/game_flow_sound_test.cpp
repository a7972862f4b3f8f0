// The game flow as it sounds: the record sound, the clicks of the sound switch, the music.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/play_feedback.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/file_bytes.h"
#include "engine/audio/limiter.h"
#include "engine/audio/mix_voice.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/wav_reader.h"
#include "engine/input/app_signals.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "progress/save_system.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"
#include "tests/support/flow_fixture.h"

namespace orv::test {
namespace {

class FlowSoundTest : public FlowTest {
 protected:
  AudioSystem* audio = nullptr;  // owned by the engine

  void SetUp() override {
    FlowTest::SetUp();
    AudioOptions options;
    options.offline = true;
    audio = &InstallAudio(engine, options);
    TakeSoundLog(engine);
  }
  // The sounds started since the last call, by name.
  std::vector<SoundLogEntry> Heard() { return TakeSoundLog(engine); }
  static int Count(const std::vector<SoundLogEntry>& log, std::string_view name) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.name == name; }));
  }
  // Runs frames for `seconds` and returns what was heard meanwhile.
  std::vector<SoundLogEntry> HeardOver(double seconds) {
    Frames(static_cast<int>(seconds * 60 + 0.5));
    return Heard();
  }
  AudioSource* music() { return FindObjectOfType<AudioManager>()->backgroundMusicSource(); }
};

// A landing that clears pieces on two or three circles pops its combo and rings the sting, a
// step higher for three; a clear of one circle's pieces alone is no combo.
TEST_F(FlowSoundTest, ALandingThatClearsSeveralCirclesIsACombo) {
  struct Case {
    std::initializer_list<int> neighboursWithPieces;  // circle 1's neighbours are 6 and 2
    int combo;                                        // 0: none
  } cases[] = {{{}, 0}, {{6}, 2}, {{2}, 2}, {{6, 2}, 3}};
  float lastPitch = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo);
    Reload();
    Play();
    Fill(1, {1, 2, 3, 4, 5});
    for (int k : c.neighboursWithPieces) Fill(k, {3});
    SetCurrentPiece(1, 0);
    Heard();
    TapAndLand(1);
    const auto log = HeardOver(0.2);
    GameObject* pop = engine.FindPath("/Canvas/Combo", false);
    if (c.combo == 0) {
      EXPECT_EQ(Count(log, Sfx::Combo), 0);
      EXPECT_EQ(pop, nullptr);
      continue;
    }
    ASSERT_EQ(Count(log, Sfx::Combo), 1);
    const auto sting =
        std::find_if(log.begin(), log.end(), [](const auto& e) { return e.name == Sfx::Combo; });
    EXPECT_GE(sting->pitch, lastPitch);
    lastPitch = sting->pitch;
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetComponent<Text>()->text, PlayFeedback::ComboText(c.combo));
    EXPECT_EQ(PlayFeedback::ComboText(c.combo), "¡COMBO ×" + std::to_string(c.combo) + "!");
    HeardOver(PlayFeedback::ComboTime);
    EXPECT_EQ(engine.FindPath("/Canvas/Combo", true), nullptr);
  }
}

TEST_F(FlowSoundTest, TheRecordSoundPlaysOnlyForANewBestOfAtLeastOne) {
  struct Case {
    int storedBest;  // under "HighScore" (classic)
    int score;
    bool record;
  };
  const Case cases[] = {
      {0, 0, false},   // nothing scored
      {5, 5, false},   // equal to the best
      {5, 4, false},   // below it
      {-5, 0, false},  // a broken stored best is beaten by 0, which is still no record
      {5, 6, true},   {0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "best " << c.storedBest << " score " << c.score);
    PlayerPrefs::SetInt("HighScore", c.storedBest);
    Reload();
    Play();
    scoreManager()->IncrementScore(c.score, false);
    gameManager()->EndPanelActivation();
    const std::vector<SoundLogEntry> log = Heard();
    EXPECT_EQ(Count(log, Sfx::GameOver), 1);
    EXPECT_EQ(Count(log, Sfx::NewRecord), 0);  // not at once
    EXPECT_EQ(Count(HeardOver(1.5), Sfx::NewRecord), c.record ? 1 : 0);
  }
}

TEST_F(FlowSoundTest, TheRecordSoundLandsOnTheFrameThatReachesItsDelayInRealTime) {
  // The delay is 1.2 s: the 72nd frame after the end panel at 60 fps, the 60th at 50 fps; a
  // delay rounded up (the float nearest 1.2 lies above it) or a clock summed from frame times
  // must not push it to the next frame.
  for (const int fps : {60, 50}) {
    SCOPED_TRACE(testing::Message() << fps << " fps");
    PlayerPrefs::SetInt("HighScore", 0);
    Reload();
    Play();
    Time::SetTimeScale(0.25f);  // slowed scaled time must not slow it
    EndRunByPlay();
    ASSERT_TRUE(Shown(EndPanel));
    const double shown = Time::realtimeAsDouble();
    Heard();
    int frame = 0;
    std::vector<SoundLogEntry> log;
    while (Count(log, Sfx::NewRecord) == 0 && frame < 2 * fps) {
      engine.Frame(1.0 / fps);
      ++frame;
      log = Heard();
    }
    Time::SetTimeScale(1);
    EXPECT_EQ(frame, std::lround(GameManager::RecordSoundDelay * fps));
    auto e = std::find_if(log.begin(), log.end(),
                          [](const auto& x) { return x.name == Sfx::NewRecord; });
    ASSERT_NE(e, log.end());
    EXPECT_NEAR(e->time - shown, 1.2, 1e-6);
    EXPECT_FLOAT_EQ(e->volume, 1.0f);
    EXPECT_FLOAT_EQ(e->pitch, 1.0f);
  }
}

TEST_F(FlowSoundTest, ARunThatTravelledFilesItsBestUnderTheAreaWhereItStarted) {
  Play();
  const std::string first = Areas::Current().id;
  const int toNext = Areas::PointsBetween(0, 1);
  scoreManager()->IncrementScore(toNext, false);
  Frames(4 * 60);  // the wait and the warp
  const std::string second = Areas::Current().id;
  ASSERT_NE(second, first) << "the run did not travel";
  Heard();
  gameManager()->EndPanelActivation();
  EXPECT_EQ(SaveSystem::GetHighScore(first), toNext);
  EXPECT_EQ(SaveSystem::GetHighScore(second), 0);
  EXPECT_EQ(Label(EndBest)->text, "BEST " + std::to_string(toNext));
  EXPECT_EQ(Count(HeardOver(1.5), Sfx::NewRecord), 1);
}

TEST_F(FlowSoundTest, ARestartWithinTheDelayDropsTheRecordSound) {
  Play();
  scoreManager()->IncrementScore(3, false);
  gameManager()->EndPanelActivation();
  Frames(40);  // 0.67 s
  Heard();
  Press("/Canvas/EndPanel/SafeArea/RestartButton");
  const std::vector<SoundLogEntry> log = HeardOver(2);
  EXPECT_EQ(Count(log, Sfx::Button), 1);
  EXPECT_EQ(Count(log, Sfx::NewRecord), 0);
  EXPECT_EQ(SaveSystem::GetHighScore("classic"), 3);  // the best was stored all the same
}

TEST_F(FlowSoundTest, AfterTheGameOverTheScoreTickAndTheTokenSoundStillPlay) {
  Play();
  gameManager()->EndPanelActivation();
  Heard();
  scoreManager()->IncrementScore(1, true);
  scoreManager()->AddTokens(2, true);
  const std::vector<SoundLogEntry> log = Heard();
  EXPECT_EQ(Count(log, Sfx::ScoreTick), 1);
  EXPECT_EQ(Count(log, Sfx::Token), 1);
  EXPECT_EQ(scoreManager()->score, 0);
}

TEST_F(FlowSoundTest, TheSwitchClicksWhenTurningSoundOffNotWhenTurningItOn) {
  Frames(1);
  EXPECT_TRUE(music()->isPlaying());
  Heard();
  Press("/Canvas/StartPanel/SafeArea/SoundButton");  // off
  EXPECT_EQ(Count(Heard(), Sfx::Button), 1);
  EXPECT_FALSE(music()->isPlaying());
  Frames(10);
  Press("/Canvas/StartPanel/SafeArea/SoundButton");  // on
  EXPECT_EQ(Count(Heard(), Sfx::Button), 0);
  EXPECT_TRUE(music()->isPlaying());
}

TEST_F(FlowSoundTest, SoundOffAtLaunchShowsTheMarkAndPlaysNoMusic) {
  SaveSystem::SetSoundOn(false);
  Reload();
  EXPECT_TRUE(Shown(MuteMark));
  EXPECT_FALSE(FindObjectOfType<AudioManager>()->soundIsOn);
  EXPECT_FALSE(music()->isPlaying());
  Play();
  EndRunByPlay();
  EXPECT_TRUE(Heard().empty());  // start, landing and game over all silent
}

TEST_F(FlowSoundTest, PauseStopsTheMusicAndHomeStartsItAgainWhenSoundIsOn) {
  Play();
  Press(PauseButton);
  EXPECT_FALSE(music()->isPlaying());
  EXPECT_EQ(Count(Heard(), Sfx::PanelOpen), 1);
  Press("/Canvas/PausedPanel/SafeArea/HomeButton");
  EXPECT_EQ(Count(HeardOver(0.5), Sfx::PanelClose), 1);
  EXPECT_TRUE(Shown(StartPanel));
  EXPECT_TRUE(music()->isPlaying());
}

// A lost window holds the music and it goes on without a new start (a start would begin the loop
// again from the top). The pause panel is the player's own break: it stops the music and its
// resume starts the loop again, in a run that lost its window too.
TEST_F(FlowSoundTest, ALostWindowHoldsTheMusicWhileThePausePanelStartsItAgain) {
  auto focus = [this](bool on) {
    AppSignals::Of(engine).SetFocused(on);
    Frames(1);
  };
  auto resume = [this] { Press("/Canvas/PausedPanel/SafeArea/ResumeButton"); };
  struct Case {
    const char* name;
    bool inRun;
    std::function<void()> enter, leave;
    bool held;
  };
  const Case cases[] = {
      {"pause panel", true, [&] { Press(PauseButton); }, resume, false},
      {"window away on the start panel", false, [&] { focus(false); }, [&] { focus(true); }, true},
      {"window away in a run", true, [&] { focus(false); },
       [&] {
         focus(true);
         EXPECT_FALSE(music()->isPlaying());  // the run stays paused until the player resumes
         resume();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reload();
    if (c.inRun) Play();
    Frames(30);
    ASSERT_TRUE(music()->isPlaying());
    Heard();
    c.enter();
    EXPECT_EQ(music()->isPaused(), c.held);
    EXPECT_FALSE(music()->isPlaying());
    Frames(30);
    c.leave();
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(Count(Heard(), "OrvantaTheme"), c.held ? 0 : 1);
  }
}

// During a pause the rules that start the music still do so from the top: the sound switch turned
// off and on again, and another planet's music (which waits for the resume).
TEST_F(FlowSoundTest, DuringAPauseTheSwitchAndAnotherPlanetsMusicStartFromTheTop) {
  Play();
  Press(PauseButton);
  Heard();
  gameManager()->AudioButton();  // off: nothing is held
  EXPECT_FALSE(music()->isPaused());
  gameManager()->AudioButton();  // on: the switch's rule starts it, pause or not
  EXPECT_TRUE(music()->isPlaying());
  EXPECT_EQ(Count(Heard(), "OrvantaTheme"), 1);

  Press(PauseButton);
  gameManager()->ResumeButton();
  Press(PauseButton);
  Heard();
  FindObjectOfType<AudioManager>()->SetMusic(Resources::Load<AudioClip>("Audio/Music/Ember"));
  EXPECT_FALSE(music()->isPlaying());
  gameManager()->ResumeButton();
  EXPECT_EQ(Count(Heard(), "Ember"), 1);
}

// In the rendered mix: after the window comes back the music carries on from the sample it had
// reached, shifted by the time it was held, and not from the top of the loop.
TEST_F(FlowSoundTest, TheMixGoesOnFromTheHeldSampleWhenTheWindowComesBack) {
  char pattern[] = "/tmp/orv-pause-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path file = std::filesystem::path(pattern) / "pause.wav";
  ASSERT_TRUE(audio->EnableAudioOut(file));
  const double capture = Time::realtimeAsDouble();
  Frames(1);
  music()->Stop();
  music()->Play();  // from the top at a known moment
  const double started = Time::realtimeAsDouble();
  Frames(60);
  AppSignals::Of(engine).SetFocused(false);
  Frames(1);  // the signal reaches the game in this frame, as its return will
  const double paused = Time::realtimeAsDouble();
  Frames(90);
  AppSignals::Of(engine).SetFocused(true);
  Frames(1);
  const double resumed = Time::realtimeAsDouble();
  Frames(120);
  ASSERT_TRUE(audio->FinishAudioOut());

  PcmBuffer mix, theme;
  std::string error;
  ASSERT_TRUE(ReadWavFile(file, mix, error)) << error;
  std::filesystem::remove_all(pattern);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  ASSERT_TRUE(ReadFileBytes(ORVANTA_CONTENT_DIR "/Audio/Music/OrvantaTheme.ogg", *bytes));
  ASSERT_TRUE(DecodeOgg(bytes, theme, error)) << error;
  ASSERT_EQ(theme.sampleRate, mix.sampleRate);

  const double rate = mix.sampleRate;
  auto frame = [&](double t) { return static_cast<long>(std::floor((t - capture) * rate)); };
  // Normalised correlation of 8192 left-channel frames of the mix from `at` with the theme
  // from `position`, at the best of a few frames either side (the clock's rounding).
  auto match = [&](long at, long position) {
    double best = -1;
    for (long d = -4; d <= 4; ++d) {
      double xy = 0, xx = 0, yy = 0;
      for (long i = 0; i < 8192; ++i) {
        const double x = mix.samples[static_cast<std::size_t>(2 * (at + i))];
        const double y = theme.samples[static_cast<std::size_t>(
            theme.channels * ((position + d + i) % static_cast<long>(theme.frames())))];
        xy += x * y, xx += x * x, yy += y * y;
      }
      best = std::max(best, xy / std::sqrt(xx * yy + 1e-12));
    }
    return best;
  };
  const long start = frame(started) + Limiter::LookAhead;
  const long heldFor = frame(resumed) - frame(paused) - MixVoice::PauseRampFrames;
  const long before = frame(paused) - 10000, after = frame(resumed) + 30000;
  ASSERT_LT(static_cast<std::size_t>(after + 8192), mix.frames());
  EXPECT_GT(match(before, before - start), 0.99);  // the method: the theme as it played
  EXPECT_GT(match(after, after - start - heldFor), 0.99);
  // Starting again would have put the mix at the top of the loop.
  EXPECT_LT(match(after, after - frame(resumed) - Limiter::LookAhead), 0.5);
}

TEST_F(FlowSoundTest, PanelsOpenAndCloseWithTheirSounds) {
  Frames(1);
  Heard();
  struct Step {
    const char* button;
    std::string_view sound;
  };
  const Step steps[] = {
      {"/Canvas/StartPanel/SafeArea/SkinsButton", Sfx::PanelOpen},
      {"/Canvas/SkinsPanel/SafeArea/BackButton", Sfx::PanelClose},
      {"/Canvas/StartPanel/SafeArea/PlayButton", Sfx::Button},
      {PauseButton, Sfx::PanelOpen},
      {"/Canvas/PausedPanel/SafeArea/ResumeButton", Sfx::PanelClose},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    Press(step.button);
    const std::vector<SoundLogEntry> log = Heard();
    EXPECT_EQ(Count(log, step.sound), 1);
    for (const SoundLogEntry& e : log)
      if (e.name == step.sound) {
        EXPECT_FLOAT_EQ(e.volume, 1.0f);
      }
    Frames(10);  // past the repeat limit
  }
}

TEST_F(FlowSoundTest, AReviveSoundsAndItsGameOverSoundsAgain) {
  Play();
  gameManager()->EndPanelActivation();
  Heard();
  gameManager()->ReviveAfterReward();
  EXPECT_EQ(Count(Heard(), Sfx::Revive), 1);
  Frames(10);
  gameManager()->EndPanelActivation();
  EXPECT_EQ(Count(Heard(), Sfx::GameOver), 1);
}

// The settings panel's volumes, stored in steps of 5 %: the music player's volume is the scene's
// times the music volume, and every effect is played at its volume times the effects volume,
// from the next scene on as well.
TEST_F(FlowSoundTest, TheVolumesScaleTheMusicAndEveryEffect) {
  Frames(1);
  const float sceneVolume = music()->volume();
  ASSERT_GT(sceneVolume, 0);
  Press("/Canvas/StartPanel/SafeArea/SettingsButton");
  Frames(1);
  auto slider = [&](const char* row) {
    return Obj(std::string("/Canvas/SettingsPanel/SafeArea/Settings/") + row + "/Slider")
        ->GetComponent<Slider>();
  };
  slider("Music")->SetValue(0.42f);
  EXPECT_EQ(SaveSystem::MusicVolume(), 40);
  EXPECT_NEAR(music()->volume(), sceneVolume * 0.4f, 1e-5f);
  EXPECT_EQ(Label("/Canvas/SettingsPanel/SafeArea/Settings/Music/Value")->text, "40 %");
  Heard();
  slider("Effects")->SetValue(0.3f);
  EXPECT_EQ(SaveSystem::EffectsVolume(), 30);
  Frames(1);
  auto heard = Heard();
  ASSERT_EQ(Count(heard, Sfx::Button), 1);  // a tick at the new volume
  EXPECT_NEAR(heard.back().volume, 0.3f, 1e-5f);
  Sfx::Play(Sfx::Token, 0.8f);
  Frames(1);
  heard = Heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0].volume, 0.24f, 1e-5f);

  Reload();
  EXPECT_NEAR(music()->volume(), sceneVolume * 0.4f, 1e-5f);
  EXPECT_NEAR(slider("Music")->value(), 0.4f, 1e-5f);
  EXPECT_NEAR(slider("Effects")->value(), 0.3f, 1e-5f);
}

}  // namespace
}  // namespace orv::test
