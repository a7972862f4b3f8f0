/*
 * Times frames on the wall clock and the process CPU clock and writes one row of text per frame,
 * together with render counters and resident memory. BeginFrame stores the start readings that
 * EndFrame subtracts, so the two are called in that order around the frame.
 */
#include "app/frame_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace orv {

namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

std::unique_ptr<FrameLog> FrameLog::FromEnvironment() {
  const char* path = std::getenv("ORVANTA_FRAME_LOG");
  if (!path || !*path) return nullptr;
  std::FILE* file = std::fopen(path, "w");
  if (!file) {
    Log::Warning(std::string("bench: cannot write the frame log ") + path);
    return nullptr;
  }
  std::fputs("frame wall_ms cpu_ms calls layered layer_drawn mended_px rss_kb\n", file);
  // A failed open gives -1, which is kept: the log still works, and rss_kb then reads -1.
  return std::unique_ptr<FrameLog>(new FrameLog(file, ::open("/proc/self/statm", O_RDONLY)));
}

FrameLog::FrameLog(std::FILE* file, int statm) : file_(file), statm_(statm) {}

FrameLog::~FrameLog() {
  std::fclose(file_);
  if (statm_ >= 0) ::close(statm_);
}

void FrameLog::BeginFrame() {
  wall_ = Seconds(CLOCK_MONOTONIC);
  cpu_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameLog::EndFrame(std::int64_t frame, const RenderStats& stats) {
  // Both clocks are read before the memory lookup and the write below, so that work is not counted
  // in this frame.
  const double wall = Seconds(CLOCK_MONOTONIC) - wall_;
  const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_;
  long rssKb = -1;
  char text[96];
  if (statm_ >= 0) {
    // Reading at offset 0 gets fresh figures through the same descriptor each frame; one byte is
    // left for the terminator.
    const ssize_t n = ::pread(statm_, text, sizeof text - 1, 0);
    if (n > 0) {
      text[n] = 0;
      long size = 0, resident = 0;
      // The second field counts resident pages: 2500 pages of 4096 bytes give 2500 * 4 = 10000 kB.
      if (std::sscanf(text, "%ld %ld", &size, &resident) == 2)
        rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
  }
  std::fprintf(file_, "%lld %.3f %.3f %zu %zu %d %zu %ld\n", static_cast<long long>(frame),
               wall * 1e3, cpu * 1e3, stats.drawCalls, stats.layered, stats.layerDrawn ? 1 : 0,
               stats.layerRepaired, rssKb);
}

}  // namespace orv
