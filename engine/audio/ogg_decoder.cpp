#include "engine/audio/ogg_decoder.h"

#include <algorithm>
#include <climits>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace orv {

namespace {
// Decoder memory: a typical stream's set-up takes ~100 KiB; the cap bounds a hostile header.
constexpr int InitialArena = 256 * 1024;
constexpr int MaxArena = 64 * 1024 * 1024;
}  // namespace

std::unique_ptr<OggDecoder> OggDecoder::Open(EncodedBytes bytes, std::string& error) {
  if (!bytes || bytes->empty() || bytes->size() > static_cast<std::size_t>(INT_MAX)) {
    error = "empty or oversized stream";
    return nullptr;
  }
  // The decoder's own heap allocations leak on some of its failure paths (a corrupt short
  // stream loses a few hundred bytes). Given an allocation buffer it allocates nothing itself, so
  // the arena is tried at growing sizes until the stream's set-up fits.
  int code = 0;
  stb_vorbis* v = nullptr;
  std::unique_ptr<char[]> arena;
  for (int size = InitialArena; !v && size <= MaxArena; size *= 4) {
    arena = std::make_unique<char[]>(static_cast<std::size_t>(size));
    const stb_vorbis_alloc alloc{arena.get(), size};
    v = stb_vorbis_open_memory(bytes->data(), static_cast<int>(bytes->size()), &code, &alloc);
    if (!v && code != VORBIS_outofmem) break;
  }
  if (!v) {
    error = code == VORBIS_outofmem
                ? "the stream needs more than " + std::to_string(MaxArena >> 20) +
                      " MiB of decoder memory"
                : "not an Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.sample_rate < 1000) {
    stb_vorbis_close(v);
    error = "unsupported stream layout";
    return nullptr;
  }
  std::unique_ptr<OggDecoder> d(new OggDecoder());
  d->bytes_ = std::move(bytes);
  d->arena_ = std::move(arena);
  d->vorbis_ = v;
  d->channels_ = info.channels;
  d->sampleRate_ = static_cast<int>(info.sample_rate);
  d->length_ = stb_vorbis_stream_length_in_samples(v);
  d->stateBytes_ = info.setup_memory_required + info.temp_memory_required;
  // Finding the length seeks to the end; start from the beginning again.
  stb_vorbis_seek_start(v);
  return d;
}

OggDecoder::~OggDecoder() {
  if (vorbis_) stb_vorbis_close(vorbis_);
}

int OggDecoder::Read(std::span<float> out) {
  const int capacity = static_cast<int>(std::min<std::size_t>(out.size(), INT_MAX));
  if (capacity < channels_) return 0;
  return stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, out.data(), capacity);
}

bool OggDecoder::Rewind() { return stb_vorbis_seek_start(vorbis_) != 0; }

bool DecodeOgg(EncodedBytes bytes, PcmBuffer& out, std::string& error) {
  auto decoder = OggDecoder::Open(std::move(bytes), error);
  if (!decoder) return false;
  out.channels = decoder->channels();
  out.sampleRate = decoder->sampleRate();
  out.samples.clear();
  if (decoder->lengthFrames() > 0)
    out.samples.reserve(static_cast<std::size_t>(decoder->lengthFrames()) *
                        static_cast<std::size_t>(out.channels));
  std::vector<float> chunk(4096 * static_cast<std::size_t>(out.channels));
  for (;;) {
    const int frames = decoder->Read(chunk);
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * out.channels);
  }
  if (out.samples.empty()) {
    error = "the stream holds no audio";
    return false;
  }
  return true;
}

}  // namespace orv
