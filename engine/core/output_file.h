// OpenOutputFile: opens a file the game writes (a screenshot, the captured audio) without ever
// blocking and without writing into anything but a regular file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace orv {

// A new file is created; an existing regular file is emptied and written over. Anything else at
// the path (a pipe, a device, a directory, a socket) is refused, untouched: a pipe with no reader
// would otherwise hold the game forever. Returns nullptr with the reason in `error`
// ("out.png is a pipe, not a regular file").
std::FILE* OpenOutputFile(const std::filesystem::path& file, std::string& error);

}  // namespace orv
