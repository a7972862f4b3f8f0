// AudioSystem: the audio of one running game: the mixer, its output device and the log of
// sounds started. The application installs it once, right after creating the Engine, which owns
// it from then on:
//
//   AudioOptions options;
//   options.offline = headless;             // mix on the main thread in step with the frames
//   AudioSystem& audio = InstallAudio(engine, options);
//   if (!audioOut.empty()) audio.EnableAudioOut(audioOut);   // --audio-out FILE.wav (offline)
//   ... frames ...
//   TakeSoundLog(engine);                    // the console's `sounds`
//   // the engine's end closes the device and completes the WAV, after every AudioSource;
//   // RemoveAudio(engine) does it earlier
//
// A device that cannot open gives one "audio: ..." warning and the game runs silent (mixed
// offline, nothing written). AudioSource components reach the system of the engine at hand;
// with none installed they keep their state but nothing sounds or is logged. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_log.h"

namespace orv {

class Engine;
class OfflineAudioDevice;

struct AudioOptions {
  bool offline = false;           // headless runs and tests: no device, mix per frame
  std::filesystem::path outFile;  // offline: also write the mix to this WAV file
  int sampleRate = 44100;         // asked of the device; exact when offline
  float masterVolume = 1;         // 0..1
};

class AudioSystem {
 public:
  explicit AudioSystem(const AudioOptions& options);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The system installed on `engine`, or null.
  static AudioSystem* Of(const Engine& engine);
  // Unique per system in the process, so sources can tell whether their mixer handles still hold.
  std::uint64_t id() const { return id_; }

  Mixer& mixer() { return *mixer_; }
  SoundLog& soundLog() { return log_; }
  // True when mixing happens on the main thread (headless, or no device could open).
  bool offline() const { return offline_ != nullptr; }
  bool silent() const { return silent_; }
  int sampleRate() const { return mixer_->sampleRate(); }

  // Starts writing the offline mix to a WAV file; false (with a warning) when not offline or the
  // file cannot be created.
  bool EnableAudioOut(const std::filesystem::path& file);
  // Completes the --audio-out file; false when any of it could not be written.
  bool FinishAudioOut();
  // Once per frame on the main thread (the hook InstallAudio adds): renders the frame's audio
  // when offline, and releases what finished voices held.
  void Frame(double realDelta);

 private:
  struct Link;
  std::uint64_t id_;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  OfflineAudioDevice* offline_ = nullptr;
  bool silent_ = false;
  SoundLog log_;
  std::shared_ptr<Link> link_;
  friend AudioSystem& InstallAudio(Engine& engine, const AudioOptions& options);
};

// Creates the audio system of `engine` and hooks it into its frames; installing twice returns
// the first one (with a warning).
AudioSystem& InstallAudio(Engine& engine, const AudioOptions& options);
// Closes `engine`'s audio now (device, WAV file); its sources fall silent. No-op without one.
void RemoveAudio(Engine& engine);

// `engine`'s sounds started since the last call; empty when it has no audio.
std::vector<SoundLogEntry> TakeSoundLog(const Engine& engine);

}  // namespace orv
