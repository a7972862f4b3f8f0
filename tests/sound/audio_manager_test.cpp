/*
 * Checks how the music source and the sound hooks react to the sound switch, pauses, clip changes
 * and scene reloads. Each test starts a scene, drives the manager, and lets time pass with Wait
 * where timing matters. Results are read from the music source's state and from the log of started
 * sounds. Sounds takes what it returns out of the log, so some tests call it only to discard
 * earlier starts before the step they measure.
 */
#include "sound/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "sound_fixture.h"

namespace orv {
namespace {

using test::SoundTest;

class AudioManagerTest : public SoundTest {
 protected:
  // Asks the manager anew on each call, because a scene reload replaces both the manager and its
  // source. A pointer kept across a reload would be stale.
  AudioSource* Music() { return Manager()->backgroundMusicSource(); }
  std::shared_ptr<AudioClip> Clip(const char* path) { return Resources::Load<AudioClip>(path); }
};

TEST_F(AudioManagerTest, CreationLoadsTheLoopingThemeWithoutStartingIt) {
  Start();
  ASSERT_NE(Music(), nullptr);
  ASSERT_NE(Music()->clip(), nullptr);
  EXPECT_EQ(Music()->clip()->Name(), "OrvantaTheme");
  EXPECT_TRUE(Music()->loop());
  EXPECT_FLOAT_EQ(Music()->volume(), 0.6f);  // the scene's settings stay
  EXPECT_EQ(Manager()->defaultMusic(), Music()->clip());
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_TRUE(Manager()->soundIsOn);
}

TEST_F(AudioManagerTest, WithoutTheThemeTheSceneClipIsTheDefault) {
  // The file has to go before Start, since the manager looks for the theme while it is being
  // created.
  std::filesystem::remove(root / "Audio/Music/OrvantaTheme.wav");
  Start();
  ASSERT_NE(Music()->clip(), nullptr);
  EXPECT_EQ(Music()->clip()->Name(), "Scene");
  EXPECT_EQ(Manager()->defaultMusic(), Music()->clip());
  EXPECT_TRUE(Music()->loop());
}

TEST_F(AudioManagerTest, PlayStartsOnceAndOnlyWithSoundOn) {
  Start();
  Manager()->soundIsOn = false;
  Manager()->PlayBackgroundMusic();
  EXPECT_FALSE(Music()->isPlaying());
  Manager()->soundIsOn = true;
  Manager()->PlayBackgroundMusic();
  EXPECT_TRUE(Music()->isPlaying());
  Wait(0.5);
  Manager()->PlayBackgroundMusic();  // already playing: not restarted
  EXPECT_EQ(Sounds("OrvantaTheme").size(), 1u);
  // With the earlier half second this makes 3.5 s, longer than the clip, so only a looping source
  // can still be playing.
  Wait(3.0);  // the two-second clip loops
  EXPECT_TRUE(Music()->isPlaying());
  Manager()->StopBackgroundMusic();
  EXPECT_FALSE(Music()->isPlaying());
}

TEST_F(AudioManagerTest, SameMusicIsNotRestartedAndNoneMeansTheTheme) {
  Start();
  Manager()->PlayBackgroundMusic();
  Manager()->SetMusic(Clip("Audio/Music/OrvantaTheme"));
  // The clip playing is already the default, so neither call adds a start: the log holds just the
  // one from PlayBackgroundMusic.
  Manager()->SetMusic(nullptr);  // the default, which is what plays
  EXPECT_EQ(Sounds("OrvantaTheme").size(), 1u);

  Manager()->SetMusic(Clip("Audio/Music/Ember"));  // a change while playing starts the new clip
  EXPECT_EQ(Music()->clip()->Name(), "Ember");
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_EQ(Sounds("Ember").size(), 1u);
  Manager()->SetMusic(nullptr);  // an area without music of its own: back to the theme
  EXPECT_EQ(Music()->clip()->Name(), "OrvantaTheme");
  EXPECT_TRUE(Music()->isPlaying());
}

TEST_F(AudioManagerTest, ChangingMusicWhilePausedWaitsForResume) {
  Start();
  Manager()->PlayBackgroundMusic();
  Manager()->StopBackgroundMusic();  // pause
  // Discards the theme's start, so that the log shows only what the clip change and the resume
  // cause.
  Sounds();
  Manager()->SetMusic(Clip("Audio/Music/Ember"));
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_TRUE(Sounds().empty());
  Manager()->PlayBackgroundMusic();  // resume plays the new clip
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].name, "Ember");
  EXPECT_EQ(sounds[0].object, "Audio");
}

// A break holds the music and resume goes on with it (no new start); what the music's rules
// restart meanwhile (a stop, another clip) starts from the top, and sound off keeps it quiet.
TEST_F(AudioManagerTest, ResumeGoesOnWithHeldMusicUnlessTheRulesChangedItMeanwhile) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // manager as their argument.
    void (*meanwhile)(AudioManager&);
    const char* started;  // the clip started by the resume, or null
    bool plays;
  };
  // Music that is merely held resumes without a log entry, so the first row expects playing but no
  // start. With sound off there is no entry either, but also no playing, which is why both columns
  // are needed.
  for (const Case& c : {
           Case{"nothing", [](AudioManager&) {}, nullptr, true},
           Case{"stopped", [](AudioManager& m) { m.StopBackgroundMusic(); }, "OrvantaTheme", true},
           Case{
               "another clip",
               [](AudioManager& m) { m.SetMusic(Resources::Load<AudioClip>("Audio/Music/Ember")); },
               "Ember", true},
           Case{"sound off", [](AudioManager& m) { m.soundIsOn = false; }, nullptr, false},
       }) {
    SCOPED_TRACE(c.name);
    Start();
    Manager()->PlayBackgroundMusic();
    Wait(0.5);
    // Drops the entry from the first play. Without this the rows that expect no start would count
    // it.
    Sounds();
    Manager()->PauseBackgroundMusic();
    EXPECT_FALSE(Music()->isPlaying());
    Wait(0.5);
    c.meanwhile(*Manager());
    Manager()->ResumeBackgroundMusic();
    EXPECT_EQ(Music()->isPlaying(), c.plays);
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), c.started ? 1u : 0u);
    if (c.started) {
      EXPECT_EQ(sounds[0].name, c.started);
    }
  }
}

TEST_F(AudioManagerTest, HooksPlayTheirNamedSounds) {
  Start();
  struct Case {
    void (AudioManager::*hook)();
    const char* name;
    float volume;
  };
  // TokenSound and ScoreSound are quieter than the rest. The pitch must be 1 for all six, which
  // holds for the score tick because it is called only once with sound on and so sits on the first
  // step.
  const Case cases[] = {
      {&AudioManager::TokenSound, "sfx_token", 0.8f},
      {&AudioManager::ScoreSound, "sfx_score_tick", 0.7f},
      {&AudioManager::DeathSound, "sfx_game_over", 1},
      {&AudioManager::ButtonClickSound, "sfx_button", 1},
      {&AudioManager::NotEnoughTokenSound, "sfx_not_enough", 1},
      {&AudioManager::SkinSwitchSound, "sfx_skin_select", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (Manager()->*c.hook)();
    const auto sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, c.name);
    EXPECT_FLOAT_EQ(sounds[0].volume, c.volume);
    EXPECT_FLOAT_EQ(sounds[0].pitch, 1.0f);
    // The flag is switched off right after a sound that did play, and back on below so that the
    // next row can be heard.
    Manager()->soundIsOn = false;  // and silent with sound off
    (Manager()->*c.hook)();
    EXPECT_TRUE(Sounds().empty());
    Manager()->soundIsOn = true;
    // Longer than both the 0.06 s repeat limit and the 0.35 s cascade window, so no row can affect
    // the next one.
    Wait(0.4);
  }
}

TEST_F(AudioManagerTest, ScoreSoundClimbsTheCascade) {
  Start();
  for (int i = 0; i < 3; ++i) {
    Manager()->ScoreSound();
    // 0.1 s stays inside the cascade window, so each call moves one step up. The steps are 0, 2
    // and 4 semitones, which gives 1, 2^(2/12) = 1.1225 and 2^(4/12) = 1.2599.
    Wait(0.1);
  }
  const auto ticks = Sounds("sfx_score_tick");
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_FLOAT_EQ(ticks[0].pitch, 1.0f);
  EXPECT_NEAR(ticks[1].pitch, 1.1225f, 1e-4f);
  EXPECT_NEAR(ticks[2].pitch, 1.2599f, 1e-4f);
}

TEST_F(AudioManagerTest, ReloadStartsAFreshManagerWithTheMusicFromTheTop) {
  Start();
  Manager()->PlayBackgroundMusic();
  Wait(0.5);
  // The short wait after this lets the new scene come up, and Music() then refers to its source.
  engine->LoadScene(WithManager);
  Wait(0.01);
  EXPECT_FALSE(Music()->isPlaying());  // the new scene's player waits for the sound check
  Manager()->PlayBackgroundMusic();
  // One start from before the reload and one from after it. The log outlives the scene, and the
  // second entry shows that the music began anew instead of resuming.
  EXPECT_EQ(Sounds("OrvantaTheme").size(), 2u);
}

}  // namespace
}  // namespace orv
