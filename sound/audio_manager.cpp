/*
 * Drives the scene's one music source: Awake picks the default clip and remembers the scene's
 * volume, and the other music methods act on that source and do nothing when it is missing.
 * Starting and resuming also depend on soundIsOn, while stopping and pausing do not. The effect
 * hooks bypass the source and go to Sfx.
 */
#include "sound/audio_manager.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_source.h"
#include "progress/save_system.h"
#include "sound/sfx.h"

namespace orv {

void AudioManager::Reflect(FieldList& fields) { fields.Add("backgroundMusic", backgroundMusic_); }

void AudioManager::DescribeState(StateList& state) {
  AudioSource* music = backgroundMusic_;
  AudioClip* clip = music ? music->clip() : nullptr;
  state.Add("soundIsOn", soundIsOn)
      .Add("music", clip ? clip->Name() : std::string())
      .Add("musicPlaying", music && music->isPlaying())
      .Add("musicPaused", music && music->isPaused());
}

void AudioManager::Awake() {
  AudioSource* music = backgroundMusic_;
  if (!music) return;  // no music player in the scene: the music hooks do nothing
  // The theme when it exists; otherwise the clip the scene gave the player stays.
  if (auto theme = Resources::Load<AudioClip>(ThemePath)) music->SetClip(std::move(theme));
  music->SetLoop(true);
  // Taken after the theme has had its chance to replace the scene's clip, so SetMusic(nullptr)
  // returns to whichever of the two won.
  defaultMusic_ = AssetPtr<AudioClip>(music->sharedClip());
  // Must be read before ApplyMusicVolume overwrites the source's volume, or the player's setting
  // would be counted twice.
  sceneVolume_ = music->volume();
  ApplyMusicVolume();
  // Not started here: the game's sound check starts it.
}

// Scales from sceneVolume_, not from the current volume, so repeated calls don't compound: a scene
// volume of 0.6 with the stored volume at half of FullVolume gives 0.3 every time.
void AudioManager::ApplyMusicVolume() {
  if (AudioSource* music = backgroundMusic_)
    music->SetVolume(sceneVolume_ * static_cast<float>(SaveSystem::MusicVolume()) /
                     static_cast<float>(SaveSystem::FullVolume));
}

void AudioManager::SetMusic(std::shared_ptr<AudioClip> clip) {
  AudioSource* music = backgroundMusic_;
  if (!music) return;
  if (!clip) clip = defaultMusic_.Shared();
  if (music->clip() == clip.get()) return;  // the same music goes on uninterrupted
  // Read before the clip is swapped, so the decision to play rests on the state the old clip was
  // in.
  const bool wasPlaying = music->isPlaying();
  music->SetClip(std::move(clip));
  if (wasPlaying) music->Play();
}

void AudioManager::PlayBackgroundMusic() {
  AudioSource* music = backgroundMusic_;
  if (soundIsOn && music && !music->isPlaying()) music->Play();
}

void AudioManager::StopBackgroundMusic() {
  if (AudioSource* music = backgroundMusic_) music->Stop();
}

void AudioManager::PauseBackgroundMusic() {
  if (AudioSource* music = backgroundMusic_) music->Pause();
}

void AudioManager::ResumeBackgroundMusic() {
  AudioSource* music = backgroundMusic_;
  // With sound off, paused music stays paused, and a later call can still pick it up.
  if (!soundIsOn || !music || music->isPlaying()) return;
  if (music->isPaused())
    music->UnPause();
  else
    music->Play();
}

void AudioManager::TokenSound() { Sfx::Play(Sfx::Token, 0.8f, 1); }
void AudioManager::ScoreSound() { Sfx::ScoreCascade(); }
void AudioManager::DeathSound() { Sfx::Play(Sfx::GameOver, 1, 1); }
void AudioManager::ButtonClickSound() { Sfx::Play(Sfx::Button, 1, 1); }
void AudioManager::NotEnoughTokenSound() { Sfx::Play(Sfx::NotEnough, 1, 1); }
void AudioManager::SkinSwitchSound() { Sfx::Play(Sfx::SkinSelect, 1, 1); }

}  // namespace orv
