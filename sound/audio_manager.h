// AudioManager: the scene's music player and master sound flag. It plays one looping music clip
// on an audio source set in the scene, swaps the clip when the area changes (never restarting
// the same clip, keeping playing or stopped as it was), starts and stops it on request, holds it
// through a break (pause, a lost window, a full-screen ad) to go on from the same place, and
// offers one-line sound hooks that forward to Sfx. Effect sounds consult soundIsOn.
//
// Scene fields: backgroundMusic (the AudioSource that plays the music; its volume and other
// settings are the scene's, only looping is set here, and the volume is scaled by the player's
// music volume). Main thread only.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class AudioManager : public Component {
  ORV_COMPONENT(AudioManager)

 public:
  static constexpr const char* ThemePath = "Audio/Music/OrvantaTheme";

  // Master sound flag: when false, music is not started and effect sounds are silent. Not a
  // scene field; GameManager sets it from the saved sound switch.
  bool soundIsOn = true;

  // Switches the music to `clip` (the main theme or the scene's clip when null); the same clip
  // is left alone, and a clip change keeps the music playing or stopped as it was.
  void SetMusic(std::shared_ptr<AudioClip> clip);
  // Starts the music from its beginning if sound is on and it is not already playing.
  void PlayBackgroundMusic();
  void StopBackgroundMusic();
  // Holds the music where it is, for a break that gives it back.
  void PauseBackgroundMusic();
  // After such a break, with sound on: held music goes on from where it was; with nothing held
  // (stopped, or the clip changed meanwhile) it starts as PlayBackgroundMusic does.
  void ResumeBackgroundMusic();

  void TokenSound();           // "sfx_token" at 0.8
  void ScoreSound();           // the rising score cascade
  void DeathSound();           // "sfx_game_over"
  void ButtonClickSound();     // "sfx_button"
  void NotEnoughTokenSound();  // "sfx_not_enough"
  void SkinSwitchSound();      // "sfx_skin_select"

  // The music player's volume: the scene's own volume times the stored music volume
  // (SaveSystem::MusicVolume). Run on creation and whenever the player moves that volume.
  void ApplyMusicVolume();

  AudioSource* backgroundMusicSource() const { return backgroundMusic_; }
  AudioClip* defaultMusic() const { return defaultMusic_.Get(); }

  void Awake() override;
  void Reflect(FieldList& fields) override;
  void DescribeState(StateList& state) override;

 private:
  Ref<AudioSource> backgroundMusic_;
  AssetPtr<AudioClip> defaultMusic_;
  float sceneVolume_ = 1;  // the music player's volume as the scene set it
};

}  // namespace orv
