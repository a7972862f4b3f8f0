// orvanta: the game. `orvanta` opens the game window; `orvanta --headless` runs the same game
// offscreen for tests, bots, screenshots and benchmarks (see --help).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ads/register_types.h"
#include "app/browser_main.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "areas/register_types.h"
#include "core/register_types.h"
#include "effects/register_types.h"
#include "engine/anim/register_types.h"
#include "engine/assets/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/core/allocator_settings.h"
#include "engine/core/register_types.h"
#include "engine/input/register_types.h"
#include "engine/render/register_types.h"
#include "engine/ui/register_types.h"
#include "progress/register_types.h"
#include "sound/register_types.h"

namespace {

// The component types, scene-callable methods and asset kinds of every module, each module
// after those it builds on.
void RegisterTypes() {
  orv::RegisterEngineCoreTypes();
  orv::RegisterEngineAssetsTypes();
  orv::RegisterEngineRenderTypes();
  orv::RegisterEngineInputTypes();
  orv::RegisterEngineAnimTypes();
  orv::RegisterEngineAudioTypes();
  orv::RegisterEngineUiTypes();
  orv::RegisterProgressTypes();
  orv::RegisterSoundTypes();
  orv::RegisterEffectsTypes();
  orv::RegisterAreasTypes();
  orv::RegisterAdsTypes();
  orv::RegisterGameCoreTypes();
}

}  // namespace

int main(int argc, char** argv) {
  orv::LimitAllocatorArenas();  // before any thread starts
  RegisterTypes();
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
#ifdef __EMSCRIPTEN__
  // The page outlives main: the game runs on the browser's frames.
  return orv::RunInBrowser(std::make_unique<orv::GameApp>(options));
#else
  orv::GameApp app(options);
  return app.Run();
#endif
}
