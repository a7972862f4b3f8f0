/*
 * Decodes WAV bytes into a PcmBuffer by walking the RIFF chunks in file order. The format chunk is
 * validated first and then decides how the data chunk is cut into samples. Decoding ends at the
 * first data chunk, so whatever follows it is not looked at. Failures return false with a reason,
 * and the file-reading entry point goes through the same decoder.
 */
#include "engine/audio/wav_reader.h"

#include <cstring>

#include "engine/audio/file_bytes.h"

namespace orv {
namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
constexpr int MaxChannels = 32;

// Built byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Accepts only layouts that Sample can decode. Fields are read at fixed offsets, which the size
// checks must cover first: 16 bytes for the plain layout, 40 for the extensible one.
bool ParseFormat(const std::uint8_t* p, std::uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "format chunk too short";
    return false;
  }
  f.tag = U16(p);
  f.channels = U16(p + 2);
  f.rate = static_cast<int>(U32(p + 4));
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == FormatExtensible) {
    if (size < 40) {
      error = "extensible format chunk too short";
      return false;
    }
    f.tag = U16(p + 24);  // first two bytes of the sub-format GUID carry the plain format tag
  }
  if (f.channels < 1 || f.channels > MaxChannels) {
    error = "unsupported channel count " + std::to_string(f.channels);
    return false;
  }
  // A stored rate above the int range turns negative in the cast and is rejected here too.
  if (f.rate < 1000 || f.rate > 384000) {
    error = "unsupported sample rate " + std::to_string(f.rate);
    return false;
  }
  const bool pcm =
      f.tag == FormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool flt = f.tag == FormatFloat && (f.bits == 32 || f.bits == 64);
  if (!pcm && !flt) {
    error = "unsupported sample format (tag " + std::to_string(f.tag) + ", " +
            std::to_string(f.bits) + " bits)";
    return false;
  }
  // 24-bit stereo must give 2 * 3 = 6. Since channels and bits are already checked, this also
  // makes blockAlign nonzero, which DecodeWav relies on when dividing by it.
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    error = "inconsistent block alignment";
    return false;
  }
  return true;
}

float Sample(const std::uint8_t* p, const Format& f) {
  if (f.tag == FormatFloat) {
    if (f.bits == 32) {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    double v;
    std::memcpy(&v, p, 8);
    return static_cast<float>(v);
  }
  switch (f.bits) {
    case 8:
      // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives
      // 0.9921875.
      return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return Int16Sample(static_cast<std::int16_t>(U16(p)));
    case 24: {
      const std::uint32_t raw =
          std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
      // Bytes FF FF FF become 0xFFFFFF00 after the left shift, which is -256, and shifting back
      // gives -1.
      const std::int32_t v = static_cast<std::int32_t>(raw << 8) >> 8;  // sign-extend 24 bits
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) /
                                2147483648.0);
  }
}

}  // namespace

bool DecodeWav(std::span<const std::uint8_t> bytes, PcmBuffer& out, std::string& error,
               bool keepInt16) {
  const std::uint8_t* d = bytes.data();
  const std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  Format format;
  bool haveFormat = false;
  std::size_t at = 12;
  // Each pass needs a whole 8-byte chunk header; fewer trailing bytes end the walk.
  while (at + 8 <= n) {
    const std::uint32_t size = U32(d + at + 4);
    const std::uint8_t* body = d + at + 8;
    const std::size_t available = n - (at + 8);
    if (std::memcmp(d + at, "fmt ", 4) == 0) {
      if (size > available) {
        error = "format chunk truncated";
        return false;
      }
      if (!ParseFormat(body, size, format, error)) return false;
      haveFormat = true;
    } else if (std::memcmp(d + at, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk before format chunk";
        return false;
      }
      // A size larger than what is left is cut down: with 10 bytes remaining of 16-bit stereo, 10
      // / 4 gives 2 frames and the last 2 bytes are ignored.
      const std::size_t length = std::min<std::size_t>(size, available);
      const std::size_t frames = length / static_cast<std::size_t>(format.blockAlign);
      const int bytesPerSample = format.bits / 8;
      out.channels = format.channels;
      out.sampleRate = format.rate;
      if (keepInt16 && format.tag == FormatPcm && format.bits == 16) {
        out.samples.clear();
        out.samples16.resize(frames * static_cast<std::size_t>(format.channels));
        for (std::size_t i = 0; i < out.samples16.size(); ++i)
          out.samples16[i] = static_cast<std::int16_t>(U16(body + i * 2));
        return true;
      }
      // PcmBuffer::frames() prefers samples16 whenever it is not empty, so leftovers in a reused
      // buffer would give the wrong length.
      out.samples16.clear();
      out.samples.resize(frames * static_cast<std::size_t>(format.channels));
      for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = Sample(body + i * static_cast<std::size_t>(bytesPerSample), format);
      return true;
    }
    // Chunks are padded to an even size.
    const std::size_t next = at + 8 + static_cast<std::size_t>(size) + (size & 1u);
    // Where size_t is 32 bits, a huge chunk size can wrap the sum; stopping here keeps the walk
    // from going backwards or looping forever.
    if (next <= at) break;
    at = next;
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool ReadWavFile(const std::filesystem::path& file, PcmBuffer& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(file, bytes)) {
    error = "cannot read the file";
    return false;
  }
  // keepInt16 stays at its default, so the result is in floats even for 16-bit files.
  return DecodeWav(bytes, out, error);
}

}  // namespace orv
