#include "ads/ad_audio_focus.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "sound/audio_manager.h"

namespace orv {

void AdAudioFocus::Update(bool adOnScreen) {
  if (!adOnScreen && !taken_) return;
  AudioManager* audio = FindObjectOfType<AudioManager>();
  AudioSource* music = audio ? audio->backgroundMusicSource() : nullptr;
  if (adOnScreen) {
    // Checked every frame: a scene loaded under the card starts its own music.
    if (music && music->isPlaying()) {
      audio->StopBackgroundMusic();
      taken_ = true;
    }
    return;
  }
  taken_ = false;
  // A paused game keeps its music off until it resumes; PlayBackgroundMusic honours the switch.
  if (audio && Time::timeScale() != 0) audio->PlayBackgroundMusic();
}

}  // namespace orv
