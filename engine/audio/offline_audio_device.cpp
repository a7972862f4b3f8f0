/*
 * Turns elapsed seconds into whole frames pulled from the mixer, handing each chunk to the WAV
 * writer while a capture is open.
 */
#include "engine/audio/offline_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"

namespace orv {

namespace {
constexpr int ChunkFrames = 1024;
}

OfflineAudioDevice::OfflineAudioDevice(Mixer& mixer, int sampleRate)
    : mixer_(mixer), rate_(sampleRate), buffer_(2 * ChunkFrames) {}

void OfflineAudioDevice::Advance(double seconds) {
  if (!(seconds > 0)) return;
  seconds_ += seconds;
  // The target comes from total time: at 44100 Hz, steps of 1/64 s render 689 frames each and the
  // sixteenth 690. The 1e-6 saves a frame whose product rounds just below a whole number.
  const auto due = static_cast<std::uint64_t>(std::floor(seconds_ * rate_ + 1e-6));
  while (rendered_ < due) {
    const int n = static_cast<int>(std::min<std::uint64_t>(due - rendered_, ChunkFrames));
    mixer_.Render(buffer_.data(), n);
    if (writer_.isOpen())
      writer_.Write(std::span<const float>(buffer_.data(), static_cast<std::size_t>(2 * n)));
    rendered_ += static_cast<std::uint64_t>(n);
  }
}

bool OfflineAudioDevice::StartCapture(const std::filesystem::path& file, std::string& error) {
  return writer_.Open(file, 2, rate_, WavFormat::Pcm16, error);
}

bool OfflineAudioDevice::StopCapture() { return !writer_.isOpen() || writer_.Close(); }

}  // namespace orv
