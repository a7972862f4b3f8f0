// Reads a whole file into memory (audio files are parsed from bytes).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orv {

// False when the file cannot be opened or read, or is larger than `maxBytes`.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out,
                   std::uintmax_t maxBytes = std::uintmax_t(1) << 30);

}  // namespace orv
