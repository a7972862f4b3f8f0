// orvanta: the game. `orvanta` opens the game window; `orvanta --headless` runs the same game
// offscreen for tests, bots, screenshots and benchmarks (see --help).
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/core/allocator_settings.h"

int main(int argc, char** argv) {
  orv::LimitAllocatorArenas();  // before any thread starts
  orv::AppOptions options;
  std::string error;
  if (!orv::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "orvanta: %s\n%s", error.c_str(), orv::UsageText());
    return 1;
  }
  if (options.help) {
    std::printf("%s", orv::UsageText());
    return 0;
  }
  orv::GameApp app(options);
  return app.Run();
}
