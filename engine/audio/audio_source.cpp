/*
 * Turns a component's play, stop and pause calls into voices of the engine's mixer. The mixer
 * handles are good only for the audio system whose id is in systemId_, so each use compares ids
 * first, and Attach makes a new mixer source when they differ. Play and PlayOneShot attach, send
 * changed settings, start a voice and log it. Without an audio system, mainRequested_ and paused_
 * alone carry the state.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace orv {

namespace {
// The audio of the engine the source's object belongs to.
AudioSystem* AudioOf(const AudioSource& source) {
  const Engine* engine = source.engine();
  return engine ? AudioSystem::Of(*engine) : nullptr;
}
}  // namespace

AudioSource::~AudioSource() { Release(); }

void AudioSource::Reflect(FieldList& fields) {
  fields.Add("clip", clip_);
  fields.Add("loop", loop_);
  fields.Add("volume", volume_);
  fields.Add("pitch", pitch_);
  fields.Add("playOnAwake", playOnAwake_);
  fields.Add("spatialBlend", spatialBlend_);
}

Mixer* AudioSource::Attach() {
  AudioSystem* system = AudioOf(*this);
  if (!system) return nullptr;
  // System ids start at 1, so the 0 of a fresh or released source matches no system and leads
  // here.
  if (systemId_ != system->id()) {
    // First use, or the system our handles belonged to has gone.
    systemId_ = system->id();
    main_ = {};
    source_ = system->mixer().AddSource(volume_, pitch_);
    // AddSource already received these values, so SendSettings has nothing to send until one
    // changes.
    sentVolume_ = volume_;
    sentPitch_ = pitch_;
  }
  if (!source_.valid()) return nullptr;
  return &system->mixer();
}

// The id check keeps a handle from an earlier system away from the current mixer. Both OnDestroy
// and the destructor call this; the second call finds the handles cleared and removes nothing.
void AudioSource::Release() {
  AudioSystem* system = AudioOf(*this);
  if (system && system->id() == systemId_ && source_.valid()) system->mixer().RemoveSource(source_);
  systemId_ = 0;
  source_ = {};
  main_ = {};
  paused_ = false;
}

void AudioSource::SendSettings() {
  // Fields may also be written by the scene loader, so settings go out whenever they differ.
  if (sentVolume_ == volume_ && sentPitch_ == pitch_) return;
  AudioSystem* system = AudioOf(*this);
  if (!system || system->id() != systemId_) return;
  system->mixer().SetSource(source_, volume_, pitch_);
  sentVolume_ = volume_;
  sentPitch_ = pitch_;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves it playing. A different one stops the main voice only, so
  // one-shots sound on.
  if (clip_.asset == clip) return;
  if (AudioSystem* system = AudioOf(*this); system && system->id() == systemId_)
    system->mixer().Stop(main_);
  main_ = {};
  mainRequested_ = false;
  paused_ = false;
  clip_ = AssetPtr<AudioClip>(std::move(clip));
}

void AudioSource::SetLoop(bool loop) {
  // The mixer reads looping when a voice starts; a change takes effect on the next Play.
  loop_ = loop;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  SendSettings();
}

void AudioSource::SetPitch(float pitch) {
  // The lower bound stays above zero, so the playback rate is never zero or negative.
  pitch_ = std::clamp(pitch, 1.0f / 64, 8.0f);
  SendSettings();
}

void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(blend, 0.0f, 1.0f); }

// Counts the audio sources listed before this one on its object: with components source, sprite,
// source, the last gets index 1.
int AudioSource::VoiceIndex() const {
  int index = 0;
  for (const auto& c : gameObject()->components()) {
    if (c.get() == this) return index;
    if (dynamic_cast<const AudioSource*>(c.get())) ++index;
  }
  return index;
}

void AudioSource::LogStart(const AudioClip& clip, float volume) {
  AudioSystem* system = AudioOf(*this);
  if (!system) return;
  system->soundLog().Record(clip.Name(), gameObject() ? std::string_view(gameObject()->name()) : "",
                            volume, pitch_, VoiceIndex(), Time::realtimeAsDouble());
}

void AudioSource::Play() {
  if (!clip_) return;
  // Set before Attach, so that isPlaying answers true even when there is no audio system.
  mainRequested_ = true;
  paused_ = false;
  Mixer* mixer = Attach();
  if (!mixer) return;
  SendSettings();
  // The old voice must stop before main_ is overwritten, as its handle would be lost and it would
  // sound on under the new one.
  mixer->Stop(main_);
  main_ = mixer->Play(source_, clip_.Shared(), 1.0f, loop_);
  LogStart(*clip_.Get(), volume_);
}

void AudioSource::Stop() {
  mainRequested_ = false;
  paused_ = false;
  AudioSystem* system = AudioOf(*this);
  if (system && system->id() == systemId_) system->mixer().StopSource(source_);
  main_ = {};
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  Mixer* mixer = Attach();
  if (!mixer) return;
  SendSettings();
  // The voice handle is not kept, so Pause cannot reach a one-shot; Stop ends it through the
  // source. The log gets the product: volume 0.5 with scale 0.5 is recorded as 0.25, and a
  // negative scale counts as 0.
  mixer->Play(source_, clip, std::max(0.0f, volumeScale), false);
  LogStart(*clip, volume_ * std::max(0.0f, volumeScale));
}

void AudioSource::Pause() {
  AudioSystem* system = AudioOf(*this);
  if (!system) {
    // Kept as state, so a game without audio follows the same steps.
    paused_ = paused_ || mainRequested_;
    mainRequested_ = false;
    return;
  }
  if (system->id() != systemId_ || !system->mixer().IsSounding(main_)) return;
  system->mixer().Pause(main_);
  // The flag is read back from the mixer, so it is set only if the voice is really held.
  paused_ = system->mixer().IsPaused(main_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioSystem* system = AudioOf(*this);
  if (!system)
    mainRequested_ = true;
  else if (system->id() == systemId_)
    system->mixer().Resume(main_);
}

bool AudioSource::isPaused() const {
  if (!paused_) return false;
  AudioSystem* system = AudioOf(*this);
  return !system || (system->id() == systemId_ && system->mixer().IsPaused(main_));
}

bool AudioSource::isPlaying() const {
  AudioSystem* system = AudioOf(*this);
  // With no mixer to report an end, this stays true until Stop, Pause or a different clip clears
  // it; one-shots do not count.
  if (!system) return mainRequested_;
  if (system->id() != systemId_) return false;
  return system->mixer().IsSourceSounding(source_);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

// Stop keeps the mixer source, so enabling the component again reuses it; Release is what gives it
// up.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Release(); }

}  // namespace orv
