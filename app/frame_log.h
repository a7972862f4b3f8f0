// FrameLog: a line per frame for the benchmarks, written when ORVANTA_FRAME_LOG names a file.
// Each frame is timed as the game runs it, from the start of its step to its picture shown (in a
// window the present waits for the GL driver; headless frames are waited for every few frames, as
// the game does): wall and all-thread CPU milliseconds, the draw calls sent, the world draws shown
// from the layer, whether the layer was drawn anew, the pixels of it mended, and the resident
// memory after the frame:
//   frame wall_ms cpu_ms calls layered layer_drawn mended_px rss_kb
// Without the variable there is no log and nothing is measured.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace orv {

struct RenderStats;

class FrameLog {
 public:
  // The log the environment asks for, or null (with a warning when the file cannot be made).
  static std::unique_ptr<FrameLog> FromEnvironment();
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void BeginFrame();
  void EndFrame(std::int64_t frame, const RenderStats& stats);

 private:
  FrameLog(std::FILE* file, int statm);
  std::FILE* file_;
  int statm_;  // /proc/self/statm, or -1
  double wall_ = 0, cpu_ = 0;
};

}  // namespace orv
