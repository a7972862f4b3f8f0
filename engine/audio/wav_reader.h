// WAV decoding: RIFF/WAVE files with integer PCM (8, 16, 24 or 32 bits) or IEEE float (32 or
// 64 bits), plain or WAVE_FORMAT_EXTENSIBLE, any channel count and rate. Unknown chunks are
// skipped; a truncated data chunk is read up to the last whole frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/audio/pcm_buffer.h"

namespace orv {

// False with a reason in `error` when the bytes are not a WAV file this reader understands.
// With `keepInt16`, a 16-bit integer file keeps its samples (PcmBuffer::samples16).
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmBuffer& out, std::string& error,
               bool keepInt16 = false);
bool ReadWavFile(const std::filesystem::path& file, PcmBuffer& out, std::string& error);

}  // namespace orv
