// A real window under Xvfb, driven through the console, ends with exit 0. In the sanitizer build
// this also holds the GL driver's exit-time leaks to the suppressions (they must stay nameable).
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_process.h"

namespace orv::test {
namespace {

TEST(WindowRun, QuitsCleanlyUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const ProcessResult r =
      RunGame("--console --prefs /dev/null/none", "frames 20\ntap-at 270 454\nframes 20\nquit\n",
              "env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1200x2400x24'");
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.lines.size(), 4u) << r.errors;
  EXPECT_EQ(r.errors.find("LeakSanitizer"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace orv::test
