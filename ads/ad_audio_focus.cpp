#include "ads/ad_audio_focus.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "sound/audio_manager.h"

namespace orv {

void AdAudioFocus::Update(bool adOnScreen, bool windowFocused) {
  if (!adOnScreen && !taken_) return;
  AudioManager* audio = FindObjectOfType<AudioManager>();
  AudioSource* music = audio ? audio->backgroundMusicSource() : nullptr;
  if (adOnScreen) {
    // Checked every frame: a scene loaded under the card starts its own music.
    if (music && music->isPlaying()) {
      audio->PauseBackgroundMusic();
      taken_ = true;
    }
    return;
  }
  taken_ = false;
  // A paused game, or one whose window is away, gives the music back when it resumes;
  // ResumeBackgroundMusic honours the switch.
  if (audio && Time::timeScale() != 0 && windowFocused) audio->ResumeBackgroundMusic();
}

}  // namespace orv
