// AudioClip: a sound asset (kind "clip"): float PCM, interleaved, any channel count and rate.
//
// Made in code (Create + SetData, like the effect host's synthesised sounds) or loaded by the
// resource loader from "X.wav" or "X.ogg" under the content folder:
//   auto clip = Resources::Load<AudioClip>("Audio/SFX/sfx_token");
// WAV files and short OGG files are decoded into memory; a 16-bit WAV file keeps its 16-bit
// samples (half the memory of floats), which the mixer reads as the very floats they stand for
// (sample / 32768). OGG files longer than StreamAfterSeconds
// are streamed: every voice playing the clip decodes the compressed bytes as it goes. A streamed
// clip loaded from a file holds its bytes only while a voice plays it (they are read from the
// file again for the next play), so the music of areas left behind takes no memory.
// A clip's name is its file name without extension, or the name given to Create.
//
// Samples must not be changed (SetData) while the clip is sounding. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/ogg_decoder.h"
#include "engine/audio/pcm_buffer.h"
#include "engine/core/asset.h"

namespace orv {

class OggDecoder;

class AudioClip : public Asset {
 public:
  static constexpr const char* AssetKind = "clip";
  static constexpr double StreamAfterSeconds = 10;  // longer OGG files stream

  // A silent clip of `lengthSamples` frames; null when a dimension is out of range.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                           int frequency);
  static std::shared_ptr<AudioClip> FromPcm(std::string name, PcmBuffer pcm);
  // A clip streamed from Ogg Vorbis bytes; null when they are not a usable stream.
  static std::shared_ptr<AudioClip> FromEncoded(std::string name, EncodedBytes bytes,
                                                std::string& error);
  // Loads a .wav or .ogg file; null with one "audio: ..." warning when it cannot be used.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

  // Copies interleaved samples in, starting at frame `offsetSamples`; false when they do not
  // fit or the clip is streamed. A clip of 16-bit samples turns into floats first.
  bool SetData(std::span<const float> data, int offsetSamples);
  // Copies interleaved samples out, starting at frame `offsetSamples`; false when streamed or
  // out of range.
  bool GetData(std::span<float> data, int offsetSamples) const;

  int samples() const { return static_cast<int>(frames_); }  // frames per channel
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  float length() const {
    return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0;
  }  // seconds
  bool streamed() const { return encoded_ != nullptr || !streamFile_.empty(); }
  // Bytes this clip holds now: decoded samples, or compressed bytes when streamed.
  std::size_t MemoryBytes() const;

  // For the mixer: the decoded samples as floats or as 16-bit integers (one of the two; both
  // empty when streamed), or the compressed stream (read from the file again when no voice holds
  // it; null with a warning when that fails).
  const std::vector<float>& data() const { return data_; }
  const std::vector<std::int16_t>& data16() const { return data16_; }
  EncodedBytes encoded() const;

 private:
  // FromEncoded with the stream already opened by `probe` (one open instead of two).
  static std::shared_ptr<AudioClip> FromStream(std::string name, EncodedBytes bytes,
                                               const OggDecoder& probe, std::string& error);
  std::vector<float> data_;
  std::vector<std::int16_t> data16_;  // instead of data_, for a 16-bit file
  EncodedBytes encoded_;              // held for good (a stream made from bytes)
  std::filesystem::path streamFile_;  // a stream read from this file when played
  mutable std::weak_ptr<const std::vector<std::uint8_t>> playing_;  // its bytes, while held
  std::int64_t frames_ = 0;
  int channels_ = 0;
  int frequency_ = 0;
};

}  // namespace orv
