// AudioSource: a component that sounds clips: its main clip (Play/Stop, looping or not) and any
// number of overlapping one-shots (PlayOneShot). Its volume and pitch apply to everything it is
// sounding, one-shots included, and changing them affects voices already playing. Pitch is a
// playback-rate multiplier (duration ÷ pitch). All sound is two-dimensional: spatialBlend is
// kept for the scene's data and does not change the mix.
//
// Lifecycle: with playOnAwake and a clip, the source plays when it becomes enabled; disabling
// or destroying it stops what it sounds. Setting a different clip stops the main clip.
// Pause holds the main clip where it is (streamed clips included) and UnPause goes on from there;
// Play, Stop, a new clip or disabling drop what was held.
//
// Editor fields: clip, loop, volume (0..1, default 1), pitch (default 1, up to 8),
// playOnAwake (default true), spatialBlend (0..1, default 0). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace orv {

class AudioSystem;

class AudioSource : public Component {
  ORV_COMPONENT(AudioSource)

 public:
  ~AudioSource() override;

  AudioClip* clip() const { return clip_.Get(); }
  std::shared_ptr<AudioClip> sharedClip() const { return clip_.Shared(); }
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);

  // (Re)starts the main clip from its beginning; nothing without a clip.
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  // Starts `clip` once at volume × volumeScale over whatever is sounding; never loops.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // Holds the main clip at its position after a short fade; one-shots play on. Nothing when the
  // main clip is not sounding.
  void Pause();
  // Goes on with a held main clip from where it was paused; nothing when none is held.
  void UnPause();
  // The main clip is held by Pause.
  bool isPaused() const;
  // The main clip or a one-shot is sounding (a held main clip is not).
  bool isPlaying() const;

  void Reflect(FieldList& fields) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The mixer source for this component in the current audio system, made on first use.
  Mixer* Attach();
  void Release();
  void SendSettings();
  int VoiceIndex() const;
  void LogStart(const AudioClip& clip, float volume);

  AssetPtr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0;

  std::uint64_t systemId_ = 0;  // the audio system `source_` belongs to
  SourceHandle source_;
  VoiceHandle main_;
  float sentVolume_ = -1;
  float sentPitch_ = -1;
  bool mainRequested_ = false;  // Play without a mixer to sound it (no audio system)
  bool paused_ = false;         // Pause held the main clip
};

}  // namespace orv
