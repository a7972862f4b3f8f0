// GameApp: one run of the game binary: sets up the engine with its platform (a window, or the
// headless offscreen renderer and offline audio), the preference store and the content, loads
// the game scene and runs frames until quit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/frame_log.h"
#include "engine/assets/picture_prefetch.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input_queue.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/sdl_render_backend.h"
#include "sdk/ads/ads_sdk.h"

namespace orv {

class SdlEventPump;

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  // The process exit code: 0, 1 for set-up failures, 2 for broken content.
  int Run();
  // In a browser page, which steps the frames itself: the set-up, then one window frame per
  // animation frame (`BrowserFrame`, false once the game has ended). Start() gives Run()'s code.
  int Start();
  bool BrowserFrame();

  Engine& engine() { return *engine_; }
  SdlRenderBackend& backend() { return *backend_; }
  PrefStore& prefs() { return prefs_; }
  ads::AdsSdk* ads() { return engine_ ? ads::AdsSdk::Of(*engine_) : nullptr; }
  const AppOptions& options() const { return options_; }
  // One frame of `dt` seconds (headless: both clocks advance by it).
  void Step(double dt);
  bool contentBroken() const;
  // Why `file` may not be written as the output `what` ("screenshot") right now, or "" when it
  // may: it would land on the preference store in use (or its journal) or on another output of
  // this run. Checked when the file is about to be written, by any path that reaches it.
  std::string OutputConflict(const std::string& file, const std::string& what) const;

 private:
  bool Setup();
  void InstallAds(const ads::AdsSettings& settings);
  int RunWindow();
  int RunHeadless();
  void StartPrefetch();
  void NoRendererMessage() const;
  void OpenPrefs();  // on a thread of its own, beside the backend's start

  AppOptions options_;
  PrefStore prefs_;
  InputQueue input_;
  std::unique_ptr<SdlRenderBackend> backend_;
  std::unique_ptr<SdlEventPump> pump_;
  // Pictures decoded while the window and GL start, handed to the engine and dropped after the
  // first frame.
  std::shared_ptr<PicturePrefetch> prefetch_;
  std::string contentDir_;
  std::unique_ptr<FrameLog> frameLog_ = FrameLog::FromEnvironment();  // for the benchmarks
  std::uint64_t lastFrame_ = 0;     // BrowserFrame: the performance counter at the previous frame
  std::unique_ptr<Engine> engine_;  // last: destroyed first, while the backend still stands
};

}  // namespace orv
