#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/offline_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace orv {
namespace {

std::uint64_t nextId = 1;

}  // namespace

// Lets the engine hook outlive the system safely.
struct AudioSystem::Link {
  AudioSystem* system = nullptr;
  double mixedUntil = 0;  // the engine's real time up to which the offline mix is rendered
};

AudioSystem::AudioSystem(const AudioOptions& options)
    : id_(nextId++), link_(std::make_shared<Link>()) {
  link_->system = this;
  const int rate = std::clamp(options.sampleRate, 8000, 192000);
  std::unique_ptr<SdlAudioDevice> sdl;
  if (!options.offline) {
    std::string error;
    sdl = SdlAudioDevice::Open(rate, error);
    if (!sdl) {
      Log::Warning("audio: cannot open an audio device (" + error + "); the game runs silent");
      silent_ = true;
    }
  }
  if (sdl) {
    mixer_ = std::make_unique<Mixer>(sdl->sampleRate());
    sdl->Start(mixer_.get());
    device_ = std::move(sdl);
  } else {
    mixer_ = std::make_unique<Mixer>(rate);
    mixer_->SetRenderOnMainThread(true);
    auto offline = std::make_unique<OfflineAudioDevice>(*mixer_, rate);
    offline_ = offline.get();
    device_ = std::move(offline);
  }
  mixer_->SetMasterVolume(options.masterVolume);
  if (!options.outFile.empty()) EnableAudioOut(options.outFile);
}

AudioSystem::~AudioSystem() {
  link_->system = nullptr;
  // The device goes first: its thread must stop before the mixer it reads is freed.
  device_.reset();
  mixer_.reset();
}

AudioSystem* AudioSystem::Of(const Engine& engine) { return engine.Service<AudioSystem>(); }

bool AudioSystem::EnableAudioOut(const std::filesystem::path& file) {
  if (!offline_ || silent_) {
    Log::Warning("audio: --audio-out needs an offline (headless) run; " + file.string() +
                 " not written");
    return false;
  }
  std::string error;
  if (!offline_->StartCapture(file, error)) {
    Log::Warning("audio: " + error);
    return false;
  }
  return true;
}

bool AudioSystem::FinishAudioOut() { return !offline_ || offline_->StopCapture(); }

void AudioSystem::Frame(double realDelta) {
  if (offline_) offline_->Advance(realDelta);
  mixer_->Collect();
}

AudioSystem& InstallAudio(Engine& engine, const AudioOptions& options) {
  if (AudioSystem* existing = AudioSystem::Of(engine)) {
    Log::Warning("audio: an audio system is already installed on this engine");
    return *existing;
  }
  AudioSystem& system = engine.services().Add(std::make_unique<AudioSystem>(options));
  std::shared_ptr<AudioSystem::Link> link = system.link_;
  Engine* e = &engine;
  // Rendering up to the engine's real-time clock keeps the offline mix sample-aligned with it:
  // a sound logged at real time t starts at frame t × rate of the written file.
  link->mixedUntil = engine.time().realtimeSinceStartup;
  engine.AddHook(FramePhase::Input, [link, e] {
    const double now = e->time().realtimeSinceStartup;
    const double delta = now - link->mixedUntil;
    link->mixedUntil = now;
    if (link->system) link->system->Frame(delta);
  });
  return system;
}

void RemoveAudio(Engine& engine) { engine.services().Remove<AudioSystem>(); }

std::vector<SoundLogEntry> TakeSoundLog(const Engine& engine) {
  AudioSystem* s = AudioSystem::Of(engine);
  return s ? s->soundLog().Take() : std::vector<SoundLogEntry>{};
}

}  // namespace orv
