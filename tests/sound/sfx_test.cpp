/*
 * Exercises the one-shot sound player by the log of what it starts: a test opens a small scene
 * with Start, plays through Sfx, moves time with Wait and reads the log with Sounds. Reading takes
 * the entries out, so a count covers the plays since the previous read. The rules under test lean
 * on state that Sfx keeps between calls: the last play of a name, the next voice, the cascade step
 * and the clips looked up. The gaps passed to Wait are therefore part of each case.
 */
#include "sound/sfx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "progress/save_system.h"
#include "sound_fixture.h"

namespace orv {
namespace {

using test::SoundTest;

class SfxTest : public SoundTest {};

TEST_F(SfxTest, RepeatLimitDropsOnlyPlaysCloserThanSixHundredths) {
  struct Case {
    double gap;
    bool plays;
  };
  // Also well after start-up, where a float clock no longer holds the gap exactly.
  for (double startAt : {0.0, 1.0, 7.3})
    for (const Case& c : {Case{0.05, false}, Case{0.06, true}, Case{0.07, true}}) {
      SCOPED_TRACE(::testing::Message() << "at " << startAt << " gap " << c.gap);
      // Each case needs a fresh start: a play remembered from the case before would make the limit
      // drop the first play here. The limit is strict, so a gap of exactly 0.06 s sounds.
      Start(WithoutManager);
      if (startAt > 0) Wait(startAt);
      Sfx::Play(Sfx::Button);
      Wait(c.gap);
      Sfx::Play(Sfx::Button);
      EXPECT_EQ(Sounds(Sfx::Button).size(), c.plays ? 2u : 1u);
    }
}

TEST_F(SfxTest, RepeatLimitIsPerNameAndUsesRealTime) {
  Start(WithoutManager);
  Sfx::Play(Sfx::Button);
  Sfx::Play(Sfx::Token);  // another name in the same frame
  EXPECT_EQ(Sounds().size(), 2u);
  Time::SetTimeScale(0);  // paused: scaled time stands still, real time does not
  Wait(0.1);
  Sfx::Play(Sfx::Button);
  EXPECT_EQ(Sounds(Sfx::Button).size(), 1u);
  Time::SetTimeScale(1);
}

TEST_F(SfxTest, VoicesAreHandedOutInTurnOnAPersistentPool) {
  Start(WithoutManager);
  std::vector<int> voices;
  // Plays 0.07 s apart clear the 0.06 s limit, so all 13 sound. With 12 voices the thirteenth, i =
  // 12, wraps round to voice 0.
  for (int i = 0; i < 13; ++i) {
    Sfx::Play(Sfx::Button);
    Wait(0.07);
  }
  for (auto& e : Sounds()) voices.push_back(e.voice);
  EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));

  GameObject* pool = GameObject::Find("/Sfx");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->rootList(), &engine->persistentRoots());
  std::vector<AudioSource*> sources;
  pool->GetComponentsInChildren(sources);
  ASSERT_EQ(sources.size(), 12u);
  for (AudioSource* s : sources) {
    EXPECT_FALSE(s->playOnAwake());
    EXPECT_EQ(s->spatialBlend(), 0.0f);
  }
  engine->LoadScene(WithoutManager);  // a reload keeps the pool
  Wait(0.1);
  EXPECT_EQ(GameObject::Find("/Sfx"), pool);
  Sfx::Play(Sfx::Button);
  // The last play took voice 0, so the next is 1: the reload resets neither the pool nor the turn.
  EXPECT_EQ(Sounds()[0].voice, 1);
}

TEST_F(SfxTest, DestroyedPoolIsRebuiltAndTheTurnCarriesOn) {
  Start(WithoutManager);
  for (int i = 0; i < 5; ++i) {
    Sfx::Play(Sfx::Button);
    Wait(0.07);
  }
  Destroy(GameObject::Find("/Sfx"));
  // Time passes so that the destruction has taken effect before Find looks for the pool.
  Wait(0.07);
  EXPECT_EQ(GameObject::Find("/Sfx"), nullptr);
  Sfx::Play(Sfx::Button);
  ASSERT_NE(GameObject::Find("/Sfx"), nullptr);
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 6u);
  // Voices 0 to 4 went to the first five plays; the rebuilt pool goes on with 5 instead of 0.
  EXPECT_EQ(sounds.back().voice, 5);
  EXPECT_EQ(sounds.back().object, "Sfx");
}

TEST_F(SfxTest, NoPoolUntilASoundActuallyPlays) {
  Start(WithoutManager);
  // Two plays stay silent for different reasons, a missing clip and the switch turned off, and
  // neither may build the pool.
  Sfx::Play(Sfx::Warp);  // no such clip here
  SaveSystem::SetSoundOn(false);
  Sfx::Play(Sfx::Button);
  EXPECT_EQ(GameObject::Find("/Sfx"), nullptr);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(SfxTest, PitchIsTheVoiceSetting) {
  Start(WithoutManager);
  Sfx::Play(Sfx::Token, 0.8f, 1.5f);
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_FLOAT_EQ(sounds[0].pitch, 1.5f);
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.8f);
  std::vector<AudioSource*> sources;
  GameObject::Find("/Sfx")->GetComponentsInChildren(sources);
  EXPECT_FLOAT_EQ(sources[0]->pitch(), 1.5f);
}

// Semitones of the cascade by step: the major scale, octave after octave, held at step 18.
constexpr int Semitones[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24, 26, 28, 29, 31};

TEST_F(SfxTest, CascadeClimbsTheMajorScaleHoldsAndStartsAgainAfterAPause) {
  Start(WithoutManager);
  std::vector<float> pitches;
  // A tick every 0.2 s stays inside the 0.35 s window, so the scale never starts again. From i =
  // 18 on the pitch holds at 31 semitones, 2^(31/12) = 5.9932.
  for (int i = 0; i < 22; ++i) {
    Sfx::ScoreCascade();
    Wait(0.2);
  }
  for (auto& e : Sounds(Sfx::ScoreTick)) {
    pitches.push_back(e.pitch);
    EXPECT_FLOAT_EQ(e.volume, 0.7f);
  }
  ASSERT_EQ(pitches.size(), 22u);
  for (int i = 0; i < 22; ++i)
    EXPECT_NEAR(pitches[static_cast<std::size_t>(i)],
                std::pow(2.0, Semitones[std::min(i, 18)] / 12.0), 1e-4)
        << i;
  EXPECT_NEAR(pitches[1], 1.1225f, 1e-4f);
  EXPECT_NEAR(pitches[18], 5.9932f, 1e-4f);

  Wait(0.16);  // 0.36 s since the last tick: the scale starts again
  Sfx::ScoreCascade();
  Wait(0.34);  // within the window: the next step
  Sfx::ScoreCascade();
  const auto after = Sounds(Sfx::ScoreTick);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_FLOAT_EQ(after[0].pitch, 1.0f);
  EXPECT_NEAR(after[1].pitch, 1.1225f, 1e-4f);
}

// The window excludes its end: a gap of exactly 0.35 s already starts the scale again, while the
// 0.34 s gap in the test above continues it.
TEST_F(SfxTest, CascadeStartsAgainAfterExactlyItsWindowAtAnyTime) {
  for (double startAt : {0.0, 7.3}) {
    SCOPED_TRACE(startAt);
    Start(WithoutManager);
    if (startAt > 0) Wait(startAt);
    Sfx::ScoreCascade();
    Wait(0.35);
    Sfx::ScoreCascade();
    const auto ticks = Sounds(Sfx::ScoreTick);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_FLOAT_EQ(ticks[1].pitch, 1.0f);
  }
}

TEST_F(SfxTest, CascadeTicksFasterThanTheRepeatLimitAllSound) {
  Start(WithoutManager);
  for (int i = 0; i < 6; ++i) {
    Sfx::ScoreCascade();
    Wait(0.02);
  }
  Sfx::ScoreCascade();  // and two in one frame
  EXPECT_EQ(Sounds(Sfx::ScoreTick).size(), 7u);
  // The cascade ignores the repeat limit for itself but still records its ticks, so this plain
  // play of the same name is dropped.
  Sfx::Play(Sfx::ScoreTick);  // a plain play right after a tick is still limited
  EXPECT_TRUE(Sounds(Sfx::ScoreTick).empty());
}

TEST_F(SfxTest, CascadeAdvancesWhileSoundIsOff) {
  Start(WithoutManager);
  SaveSystem::SetSoundOn(false);
  for (int i = 0; i < 3; ++i) {
    Sfx::ScoreCascade();
    Wait(0.1);
  }
  EXPECT_TRUE(Sounds().empty());
  SaveSystem::SetSoundOn(true);
  // Three silent calls used steps 0 to 2, so this one is step 3, 5 semitones up. The gaps of 0.1 s
  // keep the cascade running.
  Sfx::ScoreCascade();
  const auto sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_NEAR(sounds[0].pitch, std::pow(2.0, 5 / 12.0), 1e-4);  // the fourth step
}

TEST_F(SfxTest, PlaysWhileOffAreNotRememberedByTheRepeatLimit) {
  Start(WithoutManager);
  SaveSystem::SetSoundOn(false);
  Sfx::Play(Sfx::Button);
  SaveSystem::SetSoundOn(true);
  // Only 0.01 s, well inside the limit: the second play sounds because the muted one left no time
  // behind.
  Wait(0.01);
  Sfx::Play(Sfx::Button);
  EXPECT_EQ(Sounds(Sfx::Button).size(), 1u);
}

TEST_F(SfxTest, MissingClipsAreLookedUpOnce) {
  Start(WithoutManager);
  EXPECT_EQ(Sfx::Clip(Sfx::Warp), nullptr);
  // The file appears and the loader forgets its own cache: the miss stays remembered here.
  WriteClip(root / "Audio/SFX/sfx_warp.wav", 0.2);
  Resources::ClearCache();
  EXPECT_EQ(Sfx::Clip(Sfx::Warp), nullptr);
  Sfx::Play(Sfx::Warp);
  EXPECT_TRUE(Sounds().empty());

  auto token = Sfx::Clip(Sfx::Token);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(token->Name(), "sfx_token");
  // With the file gone and the loader's cache cleared, the same pointer can only come from what
  // Sfx itself kept.
  std::filesystem::remove(root / "Audio/SFX/sfx_token.wav");
  Resources::ClearCache();
  EXPECT_EQ(Sfx::Clip(Sfx::Token), token);  // loaded once, kept
}

TEST_F(SfxTest, SoundSwitchFollowsTheSaveWithoutAMusicManager) {
  Start(WithoutManager);
  EXPECT_TRUE(Sfx::Enabled());
  SaveSystem::SetSoundOn(false);
  EXPECT_FALSE(Sfx::Enabled());
  Sfx::Play(Sfx::Button);
  EXPECT_TRUE(Sounds().empty());
  SaveSystem::SetSoundOn(true);
  EXPECT_TRUE(Sfx::Enabled());
}

TEST_F(SfxTest, SoundSwitchFollowsTheMusicManagerWhenThereIsOne) {
  Start(WithManager);
  // Save and flag are set against each other in both directions, so each check can pass only if
  // the flag decides.
  SaveSystem::SetSoundOn(false);
  EXPECT_TRUE(Sfx::Enabled());  // the manager's flag rules, not the save
  Manager()->soundIsOn = false;
  SaveSystem::SetSoundOn(true);
  EXPECT_FALSE(Sfx::Enabled());
  Sfx::Play(Sfx::Button);
  EXPECT_TRUE(Sounds().empty());
  Manager()->soundIsOn = true;
  Sfx::Play(Sfx::Button);
  EXPECT_EQ(Sounds(Sfx::Button).size(), 1u);
}

TEST_F(SfxTest, TheRealContentHasEveryNamedClip) {
  Engine real;
  Resources::Of(real).root = ORVANTA_CONTENT_DIR;
  for (std::string_view name :
       {Sfx::SliceWhoosh, Sfx::SlicePlace, Sfx::NoFit,      Sfx::CircleComplete, Sfx::Explosion,
        Sfx::ScoreTick,   Sfx::Token,      Sfx::NextPiece,  Sfx::Warp,           Sfx::NewArea,
        Sfx::GameOver,    Sfx::NewRecord,  Sfx::Revive,     Sfx::Button,         Sfx::PanelOpen,
        Sfx::PanelClose,  Sfx::AreaSelect, Sfx::SkinSelect, Sfx::Unlock,         Sfx::NotEnough,
        Sfx::Reward,      Sfx::Combo}) {
    auto clip = Sfx::Clip(name);
    ASSERT_NE(clip, nullptr) << name;
    // samples() counts per channel, so the buffer needs that number times the channels.
    std::vector<float> samples(static_cast<std::size_t>(clip->samples() * clip->channels()));
    ASSERT_TRUE(clip->GetData(samples, 0));
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::fabs(x));
    EXPECT_LT(peak, 0.9f) << name;  // nothing near clipping
    EXPECT_GT(peak, 0.1f) << name;
    // A first or last sample away from zero would be heard as a click.
    EXPECT_EQ(samples.front(), 0.0f) << name;  // starts and ends in silence
    EXPECT_EQ(samples.back(), 0.0f) << name;
  }
  auto theme = Resources::Load<AudioClip>(AudioManager::ThemePath);
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->streamed());
  EXPECT_GE(theme->length(), 60.0f);
}

}  // namespace
}  // namespace orv
