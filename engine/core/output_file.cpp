/*
 * Opens a file for writing in stages: check the path, open without blocking or truncating, check
 * the opened descriptor, then empty it and wrap it in a FILE. Each failure closes any open
 * descriptor and returns null with a reason.
 */
#include "engine/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv {
namespace {

const char* KindOf(mode_t mode) {
  return S_ISDIR(mode)                    ? "a directory"
         : S_ISFIFO(mode)                 ? "a pipe"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
         : S_ISSOCK(mode)                 ? "a socket"
                                          : "not a regular file";
}

}  // namespace

std::FILE* OpenOutputFile(const std::filesystem::path& file, std::string& error) {
  const std::string name = file.string();
  auto refuse = [&](const std::string& why) -> std::FILE* {
    error = name + " " + why;
    return nullptr;
  };
  struct stat st {};
  // A failed stat is not an error here, as the file may not exist yet; open reports real problems.
  if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return refuse(std::string("is ") + KindOf(st.st_mode) + ", not a regular file");
  // O_NONBLOCK: should a pipe appear at the path meanwhile, opening it fails (no reader) or
  // returns at once, and the check below refuses it. Nothing is truncated before that check.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENXIO) return refuse("is a pipe, not a regular file");
    return refuse(std::string("cannot be created (") + std::strerror(errno) + ")");
  }
  // Asks the descriptor, not the path, so the answer concerns exactly what was opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return refuse(std::string("is ") + KindOf(st.st_mode) + ", not a regular file");
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ftruncate(fd, 0) != 0) {
    // Saved first because close may overwrite errno.
    const int e = errno;
    close(fd);
    return refuse(std::string("cannot be written (") + std::strerror(e) + ")");
  }
  // On success the FILE owns the descriptor and fclose closes it; on failure it is still ours to
  // close.
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    return refuse("cannot be written (out of memory)");
  }
  return out;
}

}  // namespace orv
