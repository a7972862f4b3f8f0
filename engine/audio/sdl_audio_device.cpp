/*
 * Opens an SDL output device whose callback pulls stereo float frames from a mixer. SDL opens
 * devices paused, so nothing plays until Start attaches the mixer and unpauses. The mixer pointer
 * is the state shared with the callback thread.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/mixer.h"

namespace orv {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int wantedRate, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  SDL_AudioSpec want{};
  want.freq = wantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // ~12 ms: short enough for taps to feel immediate
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // Only the rate may differ from the request; SDL converts format and channel count itself, so
  // Callback can count on two floats per frame.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device->device_ == 0) {
    error = SDL_GetError();
    // device_ is still 0 here, so the destructor skips its own quit and the subsystem is released
    // once.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->rate_ = have.freq;
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::Start(Mixer* mixer) {
  // The lock keeps the callback from running while the pointer changes.
  SDL_LockAudioDevice(device_);
  mixer_ = mixer;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

// SDL's audio thread.
void SdlAudioDevice::Callback(void* user, std::uint8_t* stream, int bytes) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (!self->mixer_) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  self->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace orv
