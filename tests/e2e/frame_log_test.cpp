// The frame log the benchmarks read (ORVANTA_FRAME_LOG): a header and a line per frame, in
// order, with the frame's times, calls, layer use and memory; a log that cannot be written is a
// warning and the game plays on.
#include <gtest/gtest.h>

#include <sstream>

#include "game_process.h"

namespace orv::test {
namespace {

TEST(FrameLog, ALinePerFrameWithItsTimesCallsLayerAndMemory) {
  const auto dir = TempDir("frame-log");
  const auto log = dir / "frames.log";
  const ProcessResult r =
      RunGame("--headless --console --prefs /dev/null/none",
              "frames 2\ntap-at 270 454\nframes 30\nquit\n", "ORVANTA_FRAME_LOG=" + log.string());
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  std::ifstream in(log);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "frame wall_ms cpu_ms calls layered layer_drawn mended_px rss_kb");
  long frame = 0, calls = 0, layered = 0, drawn = 0, mended = 0, rss = 0, lines = 0;
  double wall = 0, cpu = 0;
  std::string line;
  while (std::getline(in, line)) {
    long number = 0;
    std::istringstream(line) >> number >> wall >> cpu >> calls >> layered >> drawn >> mended >> rss;
    EXPECT_EQ(number, ++frame) << line;
    EXPECT_GE(wall, 0);
    EXPECT_GE(cpu, 0);
    EXPECT_GT(calls, 0) << line;
    EXPECT_GT(rss, 10 * 1024) << line;
    ++lines;
  }
  EXPECT_EQ(lines, 32);
  EXPECT_GT(layered, 0) << "play settles onto the layer: " << line;
  std::filesystem::remove_all(dir);

  const ProcessResult unwritable =
      RunGame("--headless --console --prefs /dev/null/none", "frames 2\nquit\n",
              "ORVANTA_FRAME_LOG=/dev/null/none/frames.log");
  EXPECT_EQ(unwritable.exitCode, 0);
  EXPECT_NE(unwritable.errors.find("bench: cannot write the frame log"), std::string::npos)
      << unwritable.errors;
}

}  // namespace
}  // namespace orv::test
