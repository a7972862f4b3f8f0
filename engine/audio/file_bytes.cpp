/*
 * The size is checked first, so a file over the limit is refused before any memory is taken, and
 * the rest is one read. An empty file succeeds with `out` emptied; a short read fails.
 */
#include "engine/audio/file_bytes.h"

#include <fstream>
#include <system_error>

namespace orv {

bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& out,
                   std::uintmax_t maxBytes) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > maxBytes) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)))
    return false;
  return true;
}

}  // namespace orv
