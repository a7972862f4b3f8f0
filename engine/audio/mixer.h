// Mixer: mixes every sounding voice into one stereo float stream.
//
// Threads: the game's main thread owns the sources and decides what plays; the device's audio
// thread calls Render. They meet only in a lock-free command queue (main → audio) and one atomic
// "finished" word per voice slot (audio → main), so the game never waits on the audio thread and
// the audio thread never allocates, frees, locks or touches a file. Everything a voice reads
// (clip samples, a stream decoder and its window) is owned by its slot on the main thread and
// released there, by Collect, once the audio thread has marked the voice finished.
//
// A source is a volume and a pitch shared by all of its voices (its main clip and its one-shots),
// so changing either affects what is already sounding. The sum goes through a Limiter.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/limiter.h"
#include "engine/audio/mix_voice.h"
#include "engine/audio/spsc_queue.h"

namespace orv {

struct SourceHandle {
  int index = -1;
  std::uint32_t generation = 0;
  bool valid() const { return index >= 0; }
};

struct VoiceHandle {
  int index = -1;
  std::uint32_t generation = 0;
  bool valid() const { return index >= 0; }
};

class Mixer {
 public:
  static constexpr int MaxSources = 256;
  static constexpr int MaxVoices = 96;  // sounding at once; a play beyond this is dropped
  static constexpr int BlockFrames = 256;

  explicit Mixer(int sampleRate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return sampleRate_; }

  // ---- main thread ----
  // An invalid handle when all MaxSources are taken.
  SourceHandle AddSource(float volume, float pitch);
  // Stops the source's voices (with their fade) and frees the handle.
  void RemoveSource(SourceHandle source);
  void SetSource(SourceHandle source, float volume, float pitch);
  // Starts `clip` on `source` at volume × volumeScale; an invalid handle when nothing can start.
  VoiceHandle Play(SourceHandle source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                   bool loop);
  void Stop(VoiceHandle voice);
  void StopSource(SourceHandle source);
  // Pause fades the voice out and holds it at its read position, mixing nothing, until Resume
  // fades it back in from there. A paused voice keeps its slot and is not sounding; stopping it
  // frees it. Either call on a finished or stopped voice does nothing.
  void Pause(VoiceHandle voice);
  void Resume(VoiceHandle voice);
  bool IsPaused(VoiceHandle voice) const;
  // Not yet finished, not asked to stop and not paused.
  bool IsSounding(VoiceHandle voice) const;
  bool IsSourceSounding(SourceHandle source) const;
  void SetMasterVolume(float volume);
  // Releases what finished voices held (clips, decoders). Called every frame; cheap.
  void Collect();
  int VoicesInUse() const;
  // Set when Render runs on the main thread too (offline mixing): a full queue is then applied
  // at once instead of dropping commands.
  void SetRenderOnMainThread(bool yes) { renderOnMain_ = yes; }
  // Bytes held by sounding voices for streaming (decoders and windows).
  std::size_t StreamingBytes() const;

  // ---- audio thread ----
  // Writes `frames` interleaved stereo frames.
  void Render(float* out, int frames);

 private:
  struct Command;
  struct Slot {
    bool busy = false;
    bool stopping = false;
    bool paused = false;
    std::uint32_t generation = 0;
    SourceHandle source;
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<OggDecoder> decoder;
    std::vector<float> window;
  };
  struct SourceState {
    std::uint32_t generation = 0;
    float volume = 1;
    float pitch = 1;
  };

  bool Push(const Command& command);
  void ApplyCommands();
  void Apply(const Command& command);
  void ReleaseSlot(int index);
  // The voice still holds its slot: busy, not asked to stop, not finished.
  bool IsLive(VoiceHandle voice) const;
  void SendPause(VoiceHandle voice, bool paused);

  const int sampleRate_;
  bool renderOnMain_ = false;
  bool warnedFull_ = false;

  // Main thread.
  std::array<Slot, MaxVoices> slots_;
  std::array<std::uint32_t, MaxSources> sourceGenerations_{};
  std::array<bool, MaxSources> sourceUsed_{};
  std::uint32_t nextGeneration_ = 1;

  // Shared.
  std::unique_ptr<SpscQueue<Command, 4096>> queue_;
  std::array<std::atomic<std::uint32_t>, MaxVoices> finished_{};

  // Audio thread.
  std::array<MixVoice, MaxVoices> voices_;
  std::array<SourceState, MaxSources> sources_;
  std::vector<float> block_;
  Limiter limiter_;
  float master_ = 1;
  float masterTarget_ = 1;
};

}  // namespace orv
