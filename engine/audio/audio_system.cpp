#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/offline_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace orv {
namespace {

std::vector<AudioSystem*>& Live() {
  static std::vector<AudioSystem*> live;
  return live;
}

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
  Live().push_back(this);
  if (!options.outFile.empty()) EnableAudioOut(options.outFile);
}

AudioSystem::~AudioSystem() {
  link_->system = nullptr;
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The device goes first: its thread must stop before the mixer it reads is freed.
  device_.reset();
  mixer_.reset();
}

AudioSystem* AudioSystem::Current() { return Live().empty() ? nullptr : Live().back(); }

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

void AudioSystem::Frame(double realDelta) {
  if (offline_) offline_->Advance(realDelta);
  mixer_->Collect();
}

std::unique_ptr<AudioSystem> InstallAudio(Engine& engine, const AudioOptions& options) {
  auto system = std::make_unique<AudioSystem>(options);
  std::shared_ptr<AudioSystem::Link> link = system->link_;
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

std::vector<SoundLogEntry> TakeSoundLog() {
  AudioSystem* s = AudioSystem::Current();
  return s ? s->soundLog().Take() : std::vector<SoundLogEntry>{};
}

bool EnableAudioOut(const std::filesystem::path& file) {
  AudioSystem* s = AudioSystem::Current();
  return s && s->EnableAudioOut(file);
}

}  // namespace orv
