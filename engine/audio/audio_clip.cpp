/*
 * Builds sound clips from silence, PCM buffers or WAV and OGG data, and hands their samples or
 * compressed bytes out for playback. A clip is in one of two states: decoded, with its samples in
 * data_ or data16_, or streamed, with its bytes in encoded_ or readable again from streamFile_.
 * LoadFile picks the state by file type and duration, then finishes through FromPcm or FromStream,
 * which check the layout before a clip exists. SetData and GetData work on decoded clips alone,
 * while encoded() serves streamed ones.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/assets/resources.h"
#include "engine/audio/file_bytes.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace orv {
namespace {

constexpr int MaxChannels = 32;
constexpr std::uintmax_t MaxFileBytes = 512u << 20;

// Zero frames pass here, so an empty decoded clip is allowed; FromStream refuses them for streams.
bool ValidLayout(std::int64_t frames, int channels, int frequency) {
  return frames >= 0 && channels >= 1 && channels <= MaxChannels && frequency >= 1000 &&
         frequency <= 384000;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
  if (!ValidLayout(lengthSamples, channels, frequency)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->frames_ = lengthSamples;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->data_.assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels),
                     0.0f);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::string name, PcmBuffer pcm) {
  if (!ValidLayout(static_cast<std::int64_t>(pcm.frames()), pcm.channels, pcm.sampleRate))
    return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->frames_ = static_cast<std::int64_t>(pcm.frames());
  clip->channels_ = pcm.channels;
  clip->frequency_ = pcm.sampleRate;
  // The resize below makes the buffer exactly frames × channels long, the length the bounds checks
  // in SetData and GetData rely on.
  const std::size_t count =
      static_cast<std::size_t>(clip->frames_) * static_cast<std::size_t>(pcm.channels);
  // Just one of the two vectors is filled: a non-empty data16_ is what marks a clip as 16-bit for
  // GetData and SetData.
  if (!pcm.samples16.empty()) {
    pcm.samples16.resize(count);
    clip->data16_ = std::move(pcm.samples16);
    return clip;
  }
  pcm.samples.resize(count);
  clip->data_ = std::move(pcm.samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative char values,
  // which non-ASCII names can produce.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string name = file.stem().string();
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  if (!ReadFileBytes(file, *bytes, MaxFileBytes)) {
    Log::Warning("audio: " + file.string() + ": cannot read the file");
    return nullptr;
  }
  std::string error;
  PcmBuffer pcm;
  if (ext == ".wav") {
    if (!DecodeWav(*bytes, pcm, error, true)) {
      Log::Warning("audio: " + file.string() + ": " + error);
      return nullptr;
    }
    return FromPcm(name, std::move(pcm));
  }
  if (ext != ".ogg") {
    Log::Warning("audio: " + file.string() + ": not a WAV or OGG file");
    return nullptr;
  }
  // The shared bytes become read-only here, so the probe, the decoder and the clip can use one
  // buffer without copying it.
  EncodedBytes encoded = std::move(bytes);
  auto probe = OggDecoder::Open(encoded, error);
  if (!probe) {
    Log::Warning("audio: " + file.string() + ": " + error);
    return nullptr;
  }
  // The probe gives the duration before anything is decoded. At 44100 Hz, 441000 frames make
  // exactly 10 s and are still decoded; one frame more is streamed.
  const double seconds = static_cast<double>(probe->lengthFrames()) / probe->sampleRate();
  if (seconds > StreamAfterSeconds) {
    auto clip = FromStream(name, std::move(encoded), *probe, error);
    probe.reset();
    if (!clip) {
      Log::Warning("audio: " + file.string() + ": " + error);
      return nullptr;
    }
    // The bytes go now; each play reads them again.
    clip->streamFile_ = file;
    // FromStream stored the bytes in encoded_, which would keep them for the clip's whole life.
    // With streamFile_ set the clip still counts as streamed after they are dropped.
    clip->encoded_.reset();
    return clip;
  }
  probe.reset();
  if (!DecodeOgg(encoded, pcm, error)) {
    Log::Warning("audio: " + file.string() + ": " + error);
    return nullptr;
  }
  return FromPcm(name, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::FromEncoded(std::string name, EncodedBytes bytes,
                                                  std::string& error) {
  auto probe = OggDecoder::Open(bytes, error);
  if (!probe) return nullptr;
  return FromStream(std::move(name), std::move(bytes), *probe, error);
}

std::shared_ptr<AudioClip> AudioClip::FromStream(std::string name, EncodedBytes bytes,
                                                 const OggDecoder& probe, std::string& error) {
  // The upper limit exists because samples() returns the frame count as an int.
  if (!ValidLayout(probe.lengthFrames(), probe.channels(), probe.sampleRate()) ||
      probe.lengthFrames() <= 0 || probe.lengthFrames() > INT32_MAX) {
    error = "unsupported stream layout";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->frames_ = probe.lengthFrames();
  clip->channels_ = probe.channels();
  clip->frequency_ = probe.sampleRate();
  clip->encoded_ = std::move(bytes);
  return clip;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (streamed() || offsetSamples < 0) return false;
  // A 16-bit clip is converted whole, since the new floats may have no exact 16-bit value. data16_
  // must end up empty, or GetData would go on reading the old samples from it.
  if (!data16_.empty()) {
    data_.resize(data16_.size());
    for (std::size_t i = 0; i < data16_.size(); ++i) data_[i] = Int16Sample(data16_[i]);
    data16_.clear();
    data16_.shrink_to_fit();
  }
  const std::size_t start =
      static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
  // Comparing with the space left avoids an overflow in start + data.size(). In a stereo clip of
  // 100 frames (200 samples), offset 90 gives start 180, so at most 20 samples fit.
  if (start > data_.size() || data.size() > data_.size() - start) return false;
  std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  if (streamed() || offsetSamples < 0) return false;
  const std::size_t start =
      static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
  const std::size_t size = data16_.empty() ? data_.size() : data16_.size();
  if (start > size || data.size() > size - start) return false;
  if (!data16_.empty()) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = Int16Sample(data16_[start + i]);
    return true;
  }
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), data.size(), data.begin());
  return true;
}

// Bytes held for good come first, then those a playing voice still holds, and the file is read
// when neither exists. Voices that overlap therefore share one buffer.
EncodedBytes AudioClip::encoded() const {
  if (encoded_ || streamFile_.empty()) return encoded_;
  if (EncodedBytes held = playing_.lock()) return held;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>();
  if (!ReadFileBytes(streamFile_, *bytes, MaxFileBytes)) {
    Log::Warning("audio: " + streamFile_.string() + ": cannot read the file");
    return nullptr;
  }
  EncodedBytes shared = std::move(bytes);
  // A weak reference lets later calls find the buffer without keeping it alive; it is freed when
  // the last holder lets go.
  playing_ = shared;
  return shared;
}

// A file stream that nobody is playing counts as 0 bytes, and asking does not load it.
std::size_t AudioClip::MemoryBytes() const {
  if (streamed()) {
    const EncodedBytes held = encoded_ ? encoded_ : playing_.lock();
    return held ? held->size() : 0;
  }
  return data_.size() * sizeof(float) + data16_.size() * sizeof(std::int16_t);
}

}  // namespace orv
