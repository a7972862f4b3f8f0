// OfflineAudioDevice: renders the mix on the main thread, as much audio per frame as the frame
// clock advanced (the fraction carried over, so N frames of dt render exactly N·dt seconds in
// total), optionally writing it to a WAV file. Deterministic: the same run gives the same samples.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/wav_writer.h"

namespace orv {

class Mixer;

class OfflineAudioDevice : public AudioDevice {
 public:
  OfflineAudioDevice(Mixer& mixer, int sampleRate);

  int sampleRate() const override { return rate_; }
  bool realtime() const override { return false; }
  void Advance(double seconds) override;

  // Writes everything rendered from now on to `file` (16-bit stereo WAV); false with `error`.
  bool StartCapture(const std::filesystem::path& file, std::string& error);
  // Completes the file. Also done on destruction.
  // Finishes the file; false when any of it could not be written (a full disk, say).
  bool StopCapture();
  bool capturing() const { return writer_.isOpen(); }
  std::uint64_t framesRendered() const { return rendered_; }

 private:
  Mixer& mixer_;
  int rate_;
  double seconds_ = 0;          // total time advanced
  std::uint64_t rendered_ = 0;  // total frames rendered
  std::vector<float> buffer_;
  WavWriter writer_;
};

}  // namespace orv
