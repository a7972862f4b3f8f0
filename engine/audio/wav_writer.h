// WavWriter: writes interleaved float audio to a RIFF/WAVE file as it comes (the offline mixer's
// --audio-out capture), patching the chunk sizes when closed. WriteWavFile writes a whole buffer.
// Samples are clamped to [-1, 1] and rounded to the nearest integer code for PCM formats.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "engine/audio/pcm_buffer.h"

namespace orv {

enum class WavFormat { Pcm16, Pcm24, Float32 };

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // False (with a reason in `error`) when the file cannot be created.
  bool Open(const std::filesystem::path& file, int channels, int sampleRate, WavFormat format,
            std::string& error);
  // `interleaved` holds whole frames of `channels` samples.
  bool Write(std::span<const float> interleaved);
  // Patches the header; the file is complete after this (or after destruction).
  bool Close();

  bool isOpen() const { return file_ != nullptr; }
  std::uint64_t framesWritten() const { return frames_; }

 private:
  bool WriteHeader(std::uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  int channels_ = 0;
  int sampleRate_ = 0;
  WavFormat format_ = WavFormat::Pcm16;
  std::uint64_t frames_ = 0;
  bool failed_ = false;
};

bool WriteWavFile(const std::filesystem::path& file, const PcmBuffer& pcm, WavFormat format,
                  std::string& error);

}  // namespace orv
