/*
 * Turns play, stop, pause and volume calls into commands that one thread queues and the rendering
 * thread applies before it mixes. Main-thread methods keep their own slot records, so queries are
 * answered without asking the renderer. A slot owns the clip, decoder and window of its voice,
 * while the command and the voice carry raw pointers to them. When a voice ends, Render publishes
 * its generation in finished_, and Collect then frees the slot. Generations tell a current handle
 * from one whose index has been reused.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace orv {

// One flat record serves all kinds, and each kind fills in just the fields it uses. The pointers
// are borrowed from the voice's slot, so dropping or copying a command frees nothing.
struct Mixer::Command {
  enum class Kind : std::uint8_t { SetSource, Play, Stop, StopSource, Pause, Master };
  Kind kind = Kind::SetSource;
  bool loop = false;    // Play
  bool paused = false;  // Pause: true to pause, false to resume
  int index = -1;       // source (SetSource, StopSource) or voice slot (Play, Stop, Pause)
  std::uint32_t generation = 0;
  SourceHandle source;  // Play
  float volume = 1;     // SetSource, Master; Play: the volume scale
  float pitch = 1;
  const float* data = nullptr;
  const std::int16_t* data16 = nullptr;  // instead of data, for a clip of 16-bit samples
  std::int64_t frames = 0;
  int channels = 1;
  int rate = 44100;
  OggDecoder* decoder = nullptr;
  float* window = nullptr;
};

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate),
      queue_(std::make_unique<SpscQueue<Command, 4096>>()),
      block_(2 * BlockFrames),
      limiter_(sampleRate) {}

// Defined here because Command is incomplete in the header, and destroying the queue needs the
// full type.
Mixer::~Mixer() = default;

// ======================================================================== main thread

bool Mixer::Push(const Command& command) {
  if (queue_->Push(command)) return true;
  // With rendering on this same thread, draining the queue here cannot race with the consumer, and
  // it makes room for the second try.
  if (renderOnMain_) {
    ApplyCommands();
    return queue_->Push(command);
  }
  // The flag is not cleared again, so a queue that stays full logs one line instead of flooding
  // the log.
  if (!warnedFull_) {
    warnedFull_ = true;
    Log::Warning("audio: the mixer's command queue is full; some sound changes were dropped");
  }
  return false;
}

// Takes the lowest free index. Sources and voices draw generations from one counter that starts at
// 1, which leaves 0 to mean "none" in sourceGenerations_ and finished_.
SourceHandle Mixer::AddSource(float volume, float pitch) {
  for (int i = 0; i < MaxSources; ++i) {
    auto u = static_cast<std::size_t>(i);
    if (sourceUsed_[u]) continue;
    sourceUsed_[u] = true;
    const SourceHandle handle{i, nextGeneration_++};
    sourceGenerations_[u] = handle.generation;
    SetSource(handle, volume, pitch);
    return handle;
  }
  return {};
}

void Mixer::RemoveSource(SourceHandle source) {
  if (!source.valid()) return;
  ORV_ASSERT(source.index < MaxSources, "source handle index out of range");
  if (sourceGenerations_[static_cast<std::size_t>(source.index)] != source.generation) return;
  // This has to be queued before the index is freed. If index 3 is removed and then added again,
  // the queue order makes the fading voices copy the old volume and pitch before the new source's
  // SetSource overwrites them.
  StopSource(source);
  sourceUsed_[static_cast<std::size_t>(source.index)] = false;
  sourceGenerations_[static_cast<std::size_t>(source.index)] = 0;
}

void Mixer::SetSource(SourceHandle source, float volume, float pitch) {
  if (!source.valid()) return;
  ORV_ASSERT(source.index < MaxSources, "source handle index out of range");
  Command c;
  c.kind = Command::Kind::SetSource;
  c.index = source.index;
  c.generation = source.generation;
  c.volume = volume;
  c.pitch = pitch;
  Push(c);
}

VoiceHandle Mixer::Play(SourceHandle source, const std::shared_ptr<AudioClip>& clip,
                        float volumeScale, bool loop) {
  if (!source.valid() || !clip || clip->samples() <= 0) return {};
  ORV_ASSERT(source.index < MaxSources, "source handle index out of range", VoiceHandle{});
  auto freeSlot = [&] {
    for (int i = 0; i < MaxVoices; ++i)
      if (!slots_[static_cast<std::size_t>(i)].busy) return i;
    return -1;
  };
  int index = freeSlot();
  if (index < 0) {
    // Finished voices keep their slots until collected, so a full table may still hold reusable
    // ones.
    Collect();
    index = freeSlot();
    if (index < 0) return {};
  }
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  Command c;
  c.kind = Command::Kind::Play;
  c.index = index;
  c.generation = nextGeneration_++;
  c.source = source;
  c.volume = volumeScale;
  c.loop = loop;
  c.frames = clip->samples();
  c.channels = clip->channels();
  c.rate = clip->frequency();
  if (clip->streamed()) {
    std::string error;
    EncodedBytes bytes = clip->encoded();
    // The early returns here and below come before busy is set, so the slot still counts as free.
    if (!bytes) return {};
    slot.decoder = OggDecoder::Open(std::move(bytes), error);
    if (!slot.decoder) return {};
    // Allocated here so that the audio thread has no need to. A stereo stream takes 4096 × 2 =
    // 8192 floats.
    slot.window.assign(static_cast<std::size_t>(MixVoice::WindowFrames * clip->channels()), 0.0f);
    c.decoder = slot.decoder.get();
    c.window = slot.window.data();
  } else if (!clip->data16().empty()) {
    c.data16 = clip->data16().data();
  } else {
    c.data = clip->data().data();
  }
  slot.busy = true;
  slot.stopping = false;
  slot.paused = false;
  slot.generation = c.generation;
  slot.source = source;
  // Sharing ownership keeps the samples alive for the raw pointers in the command, even if the
  // caller drops the clip at once.
  slot.clip = clip;
  // A command that was not queued is unknown to the audio thread, so no finished mark will come
  // and the slot must be released here.
  if (!Push(c)) {
    ReleaseSlot(index);
    return {};
  }
  return VoiceHandle{index, c.generation};
}

void Mixer::Stop(VoiceHandle voice) {
  if (!voice.valid()) return;
  ORV_ASSERT(voice.index < MaxVoices, "voice handle index out of range");
  Slot& slot = slots_[static_cast<std::size_t>(voice.index)];
  if (!slot.busy || slot.generation != voice.generation) return;
  // Queries report the voice as stopped from now on, but the slot stays busy because the audio
  // thread still reads its clip during the fade.
  slot.stopping = true;
  Command c;
  c.kind = Command::Kind::Stop;
  c.index = voice.index;
  c.generation = voice.generation;
  Push(c);
}

void Mixer::StopSource(SourceHandle source) {
  if (!source.valid()) return;
  ORV_ASSERT(source.index < MaxSources, "source handle index out of range");
  for (Slot& slot : slots_)
    if (slot.busy && slot.source.index == source.index &&
        slot.source.generation == source.generation)
      slot.stopping = true;
  Command c;
  c.kind = Command::Kind::StopSource;
  c.index = source.index;
  c.generation = source.generation;
  Push(c);
}

// Also checks the finished word, so a voice that has ended counts as dead even before Collect
// releases its slot.
bool Mixer::IsLive(VoiceHandle voice) const {
  if (!voice.valid()) return false;
  ORV_ASSERT(voice.index < MaxVoices, "voice handle index out of range", false);
  const auto i = static_cast<std::size_t>(voice.index);
  const Slot& slot = slots_[i];
  return slot.busy && !slot.stopping && slot.generation == voice.generation &&
         finished_[i].load(std::memory_order_acquire) != voice.generation;
}

void Mixer::SendPause(VoiceHandle voice, bool paused) {
  if (!IsLive(voice)) return;
  Slot& slot = slots_[static_cast<std::size_t>(voice.index)];
  if (slot.paused == paused) return;
  Command c;
  c.kind = Command::Kind::Pause;
  c.index = voice.index;
  c.generation = voice.generation;
  c.paused = paused;
  // The flag follows the command: if the queue refused it, the slot keeps its old state and a
  // later call can try again.
  if (Push(c)) slot.paused = paused;
}

void Mixer::Pause(VoiceHandle voice) { SendPause(voice, true); }
void Mixer::Resume(VoiceHandle voice) { SendPause(voice, false); }

bool Mixer::IsPaused(VoiceHandle voice) const {
  return IsLive(voice) && slots_[static_cast<std::size_t>(voice.index)].paused;
}

bool Mixer::IsSounding(VoiceHandle voice) const {
  return IsLive(voice) && !slots_[static_cast<std::size_t>(voice.index)].paused;
}

// Scans the slots with the same tests as IsSounding, matched by source instead of by voice handle.
bool Mixer::IsSourceSounding(SourceHandle source) const {
  if (!source.valid()) return false;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (slot.busy && !slot.stopping && !slot.paused && slot.source.index == source.index &&
        slot.source.generation == source.generation &&
        finished_[i].load(std::memory_order_acquire) != slot.generation)
      return true;
  }
  return false;
}

void Mixer::SetMasterVolume(float volume) {
  Command c;
  c.kind = Command::Kind::Master;
  c.volume = std::clamp(volume, 0.0f, 1.0f);
  Push(c);
}

void Mixer::ReleaseSlot(int index) {
  ORV_ASSERT(index >= 0 && index < MaxVoices, "voice slot index out of range");
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  slot.busy = false;
  slot.stopping = false;
  slot.paused = false;
  slot.clip.reset();
  slot.decoder.reset();
  // clear() alone keeps the capacity, so the shrink is what asks for the window's memory to be
  // given back.
  slot.window.clear();
  slot.window.shrink_to_fit();
}

// The acquire load pairs with the release store in Render: once the generation is seen here, the
// audio thread is done with the clip, decoder and window, and they can be freed.
void Mixer::Collect() {
  for (int i = 0; i < MaxVoices; ++i) {
    const Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.busy &&
        finished_[static_cast<std::size_t>(i)].load(std::memory_order_acquire) == slot.generation)
      ReleaseSlot(i);
  }
}

// Counts slots rather than audible voices: paused, fading and finished but uncollected ones are
// included.
int Mixer::VoicesInUse() const {
  return static_cast<int>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

std::size_t Mixer::StreamingBytes() const {
  std::size_t bytes = 0;
  for (const Slot& slot : slots_)
    if (slot.decoder) bytes += slot.decoder->stateBytes() + slot.window.capacity() * sizeof(float);
  return bytes;
}

// ======================================================================== audio thread

void Mixer::Apply(const Command& c) {
  // Indexes were checked on the main thread; one out of range here is a corrupt command.
  const bool voiceCommand = c.kind == Command::Kind::Play || c.kind == Command::Kind::Stop ||
                            c.kind == Command::Kind::Pause;
  const int limit = voiceCommand ? MaxVoices : MaxSources;
  ORV_ASSERT(c.kind == Command::Kind::Master || (c.index >= 0 && c.index < limit),
             "mixer command index out of range");
  ORV_ASSERT(c.kind != Command::Kind::Play || (c.source.index >= 0 && c.source.index < MaxSources),
             "mixer play command with a source out of range");
  switch (c.kind) {
    case Command::Kind::SetSource: {
      SourceState& s = sources_[static_cast<std::size_t>(c.index)];
      s.generation = c.generation;
      s.volume = c.volume;
      s.pitch = c.pitch;
      break;
    }
    case Command::Kind::Play: {
      MixVoice& v = voices_[static_cast<std::size_t>(c.index)];
      // Starting from defaults clears what the slot's previous voice left behind. The negative
      // gain makes the first block start at its target volume instead of sliding from an old one.
      v = MixVoice{};
      v.active = true;
      v.generation = c.generation;
      v.source = c.source.index;
      v.sourceGeneration = c.source.generation;
      v.data = c.data;
      v.data16 = c.data16;
      v.frames = c.frames;
      v.channels = c.channels;
      v.rate = c.rate;
      v.decoder = c.decoder;
      v.window = c.window;
      v.loop = c.loop;
      v.volumeScale = c.volume;
      break;
    }
    case Command::Kind::Stop: {
      MixVoice& v = voices_[static_cast<std::size_t>(c.index)];
      // The generation check ignores a stop meant for an earlier voice in this slot, and the
      // stopFrames check keeps a second stop from restarting a fade already under way.
      if (v.active && v.generation == c.generation && v.stopFrames < 0)
        v.stopFrames = MixVoice::StopRampFrames;
      break;
    }
    case Command::Kind::Pause: {
      MixVoice& v = voices_[static_cast<std::size_t>(c.index)];
      if (v.active && v.generation == c.generation) v.paused = c.paused;
      break;
    }
    case Command::Kind::StopSource: {
      const SourceState& s = sources_[static_cast<std::size_t>(c.index)];
      // Voices that are already fading are detached too, since their fade may outlast the source's
      // hold on this index.
      for (MixVoice& v : voices_) {
        if (!v.active || v.source != c.index || v.sourceGeneration != c.generation) continue;
        if (v.stopFrames < 0) v.stopFrames = MixVoice::StopRampFrames;
        // The fade keeps the settings the source has now, whatever takes its place later.
        v.detached = true;
        v.ownVolume = s.volume;
        v.ownPitch = s.pitch;
      }
      break;
    }
    case Command::Kind::Master:
      // Only the target changes here; Render ramps to it over the next block, which avoids a
      // click.
      masterTarget_ = c.volume;
      break;
  }
}

void Mixer::ApplyCommands() {
  Command c;
  while (queue_->Pop(c)) Apply(c);
}

// Commands take effect at the start of a call, then the request is cut into blocks: 600 frames
// become 256, 256 and 88.
void Mixer::Render(float* out, int frames) {
  ApplyCommands();
  while (frames > 0) {
    const int n = std::min(frames, BlockFrames);
    float* mix = block_.data();
    // Voices add into the block, so it must start from silence.
    std::memset(mix, 0, static_cast<std::size_t>(2 * n) * sizeof(float));
    for (std::size_t i = 0; i < voices_.size(); ++i) {
      MixVoice& v = voices_[i];
      if (!v.active) continue;
      const SourceState& s = sources_[static_cast<std::size_t>(v.source)];
      // A mismatch means the settings at this index are not those of the voice's source, so the
      // voice's own copies are used.
      const bool own = s.generation != v.sourceGeneration;
      if (!v.Render(mix, n, sampleRate_, own ? v.ownVolume : s.volume,
                    own ? v.ownPitch : s.pitch)) {
        v.active = false;
        // Must come last for this voice: after the store the main thread may free what the voice's
        // pointers refer to.
        finished_[i].store(v.generation, std::memory_order_release);
      }
    }
    // Going from 1 to 0.5 over 256 frames, the step is -0.001953125, and the last frame, with i +
    // 1 = 256, lands on 0.5.
    const float step = (masterTarget_ - master_) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      const float g = master_ + step * static_cast<float>(i + 1);
      mix[2 * i] *= g;
      mix[2 * i + 1] *= g;
    }
    master_ = masterTarget_;
    // Runs after the master gain, so it limits the level that is really sent out. Its delay line
    // and gain carry over from block to block, so silent blocks pass through it as well.
    limiter_.Process(mix, n);
    std::memcpy(out, mix, static_cast<std::size_t>(2 * n) * sizeof(float));
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace orv
