// OggDecoder: an Ogg Vorbis stream decoded piece by piece (stb_vorbis pull API) from the file's
// bytes held in memory, so a long piece of music costs its compressed size plus one decoder,
// never minutes of PCM. Open on the main thread; Read and Rewind are real-time safe enough for
// the audio thread (no file access; the decoder only uses its stack and its own buffers).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/pcm_buffer.h"

struct stb_vorbis;

namespace orv {

using EncodedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class OggDecoder {
 public:
  // Null (with a reason in `error`) when the bytes are not an Ogg Vorbis stream.
  static std::unique_ptr<OggDecoder> Open(EncodedBytes bytes, std::string& error);
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  std::int64_t lengthFrames() const { return length_; }
  // Bytes of decoder state (tables, windows), for memory accounting.
  std::size_t stateBytes() const { return stateBytes_; }

  // Decodes up to out.size() / channels() frames into `out` (interleaved); returns the frames
  // written, 0 at the end of the stream.
  int Read(std::span<float> out);
  // Back to the first frame; false if the stream cannot seek.
  bool Rewind();

 private:
  OggDecoder() = default;
  EncodedBytes bytes_;
  // Every allocation of the decoder lives in this arena (its allocation buffer), so that nothing
  // the decoder allocates can outlive it, not even on the decoder's own failure paths.
  std::unique_ptr<char[]> arena_;
  stb_vorbis* vorbis_ = nullptr;
  int channels_ = 0;
  int sampleRate_ = 0;
  std::int64_t length_ = 0;
  std::size_t stateBytes_ = 0;
};

// Decodes a whole Ogg Vorbis stream (short clips).
bool DecodeOgg(EncodedBytes bytes, PcmBuffer& out, std::string& error);

}  // namespace orv
