// SdlAudioDevice: the default output device through SDL, 32-bit float stereo. SDL's audio
// thread calls Mixer::Render; the device runs at the rate SDL grants (44.1 kHz asked for).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace orv {

class Mixer;

class SdlAudioDevice : public AudioDevice {
 public:
  // Null with a reason in `error` when no device opens (no sound card, no driver).
  static std::unique_ptr<SdlAudioDevice> Open(int wantedRate, std::string& error);
  ~SdlAudioDevice() override;

  // Starts the audio thread feeding from `mixer` (which must outlive this device).
  void Start(Mixer* mixer);

  int sampleRate() const override { return rate_; }
  bool realtime() const override { return true; }

 private:
  SdlAudioDevice() = default;
  static void Callback(void* user, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  int rate_ = 0;
  Mixer* mixer_ = nullptr;
};

}  // namespace orv
