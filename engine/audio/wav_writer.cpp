/*
 * Turns float samples into little-endian WAV data and streams it to disk in blocks. Open writes a
 * 44-byte header with a data size of zero, Write appends encoded samples and counts frames, and
 * Close rewrites the header from that count. A failed write is remembered, so Close reports it
 * too.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/output_file.h"

namespace orv {
namespace {

int BytesPerSample(WavFormat f) {
  return f == WavFormat::Pcm16 ? 2 : f == WavFormat::Pcm24 ? 3 : 4;
}

void Put16(std::uint8_t*& p, std::uint32_t v) {
  *p++ = static_cast<std::uint8_t>(v);
  *p++ = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t*& p, std::uint32_t v) {
  Put16(p, v & 0xFFFFu);
  Put16(p, v >> 16);
}

// Appends one sample at p and moves p past it. Float32 keeps the exact bits, unclamped; the
// integer formats are limited to [-1, 1] first.
void Encode(float x, WavFormat f, std::uint8_t*& p) {
  if (f == WavFormat::Float32) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, 4);
    Put32(p, bits);
    return;
  }
  if (!(x == x)) x = 0;  // NaN
  x = std::clamp(x, -1.0f, 1.0f);
  if (f == WavFormat::Pcm16) {
    // Full scale is symmetric: 1 gives 32767 and -1 gives -32767, so -32768 is never produced.
    const long v = std::lrint(x * 32767.0f);
    Put16(p, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    return;
  }
  // Computed in double because a float product would already be rounded before lrint sees it.
  const long v = std::lrint(static_cast<double>(x) * 8388607.0);
  const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
  *p++ = static_cast<std::uint8_t>(u);
  *p++ = static_cast<std::uint8_t>(u >> 8);
  *p++ = static_cast<std::uint8_t>(u >> 16);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& file, int channels, int sampleRate,
                     WavFormat format, std::string& error) {
  // Reopening finishes the previous file first, so its header is patched before the fields below
  // change.
  Close();
  if (channels < 1 || sampleRate < 1) {
    error = "bad channel count or rate";
    return false;
  }
  file_ = OpenOutputFile(file, error);
  if (!file_) return false;
  channels_ = channels;
  sampleRate_ = sampleRate;
  format_ = format;
  frames_ = 0;
  failed_ = false;
  if (!WriteHeader(0)) {
    error = "cannot write " + file.string();
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool WavWriter::WriteHeader(std::uint32_t dataBytes) {
  std::uint8_t header[44];
  std::uint8_t* p = header;
  const int bps = BytesPerSample(format_);
  std::memcpy(p, "RIFF", 4);
  p += 4;
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  Put32(p, 36 + dataBytes);
  std::memcpy(p, "WAVEfmt ", 8);
  p += 8;
  Put32(p, 16);
  Put16(p, format_ == WavFormat::Float32 ? 3 : 1);
  Put16(p, static_cast<std::uint32_t>(channels_));
  Put32(p, static_cast<std::uint32_t>(sampleRate_));
  Put32(p, static_cast<std::uint32_t>(sampleRate_ * channels_ * bps));
  Put16(p, static_cast<std::uint32_t>(channels_ * bps));
  Put16(p, static_cast<std::uint32_t>(bps * 8));
  std::memcpy(p, "data", 4);
  p += 4;
  Put32(p, dataBytes);
  // Seeking to 0 and writing 44 bytes leaves the position where the samples begin, which Open
  // relies on.
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

bool WavWriter::Write(std::span<const float> interleaved) {
  if (!file_ || failed_) return false;
  std::uint8_t chunk[4096 * 4];  // 4096 samples of up to 4 bytes
  std::size_t at = 0;
  while (at < interleaved.size()) {
    const std::size_t count = std::min<std::size_t>(interleaved.size() - at, 4096);
    std::uint8_t* p = chunk;
    for (std::size_t i = 0; i < count; ++i) Encode(interleaved[at + i], format_, p);
    const auto bytes = static_cast<std::size_t>(p - chunk);
    if (std::fwrite(chunk, 1, bytes, file_) != bytes) {
      // Sticky until the next Open: later Writes are refused and Close returns false.
      failed_ = true;
      return false;
    }
    at += count;
  }
  frames_ += interleaved.size() / static_cast<std::size_t>(channels_);
  return true;
}

bool WavWriter::Close() {
  if (!file_) return false;
  const std::uint64_t bytes =
      frames_ * static_cast<std::uint64_t>(channels_ * BytesPerSample(format_));
  // Past 4 GiB the sizes saturate; readers then take the data chunk to the end of the file.
  const auto dataBytes =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFull - 36));
  bool ok = !failed_;
  // WriteHeader stands before ok so that it runs even after a failed write; fclose below does
  // likewise, so the handle is always released.
  ok = WriteHeader(dataBytes) && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

bool WriteWavFile(const std::filesystem::path& file, const PcmBuffer& pcm, WavFormat format,
                  std::string& error) {
  WavWriter writer;
  if (!writer.Open(file, pcm.channels, pcm.sampleRate, format, error)) return false;
  if (!writer.Write(pcm.samples) || !writer.Close()) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace orv
