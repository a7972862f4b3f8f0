#include "app/game_app.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/ads_config_file.h"
#include "app/console.h"
#include "app/line_reader.h"
#include "areas/area_theme.h"
#include "core/scene_requirements.h"
#include "engine/assets/content_limits.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/platform_threads.h"
#include "engine/input/app_signals.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/input/tap_router.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/ui/font_library.h"
#include "progress/save_system.h"

namespace orv {

namespace {

constexpr double HeadlessFrame = 1.0 / 60.0;
constexpr const char* GameScene = "Scenes/Game";

std::string DefaultContentDir() {
  if (char* base = SDL_GetBasePath()) {
    std::string dir = std::string(base) + "content";
    SDL_free(base);
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir;
  }
  return "content";
}

std::string DefaultPrefsFile() {
  if (char* dir = SDL_GetPrefPath("Orvanta", "Orvanta")) {
    std::string file = std::string(dir) + "prefs.db";
    SDL_free(dir);
    return file;
  }
  return "orvanta-prefs.db";
}

bool DisplayAvailable() {
#if defined(__linux__)
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // the user chose a driver: let SDL decide
  return (x && *x) || (wayland && *wayland);
#else
  return true;
#endif
}

// How long a console answer waits for the saves of its command to reach the file, and how long
// the exit waits for what is left to save. A file that is known to refuse saves (another
// program's lock, a full disk) is not waited for by an answer.
constexpr double AnswerWaitSeconds = 1.0;
constexpr double ExitWaitSeconds = 2.0;

// A console answer is given once the changes its command saved are in the file, so that what a
// bot was told survives a kill right after. An answer whose saves are not in the file says so:
// "saved": false and the reason; one whose saves are in it carries "saved": true.
std::string Answer(Console& console, PrefStore& store, const std::string& line) {
  const std::uint64_t saves = store.saveCount();
  std::string answer = console.Execute(line);
  if (store.saveCount() == saves) return answer;  // nothing of this command to wait for
  std::string reason = store.FailureReason();
  const bool inFile = store.Persistent() && store.Flush(reason.empty() ? AnswerWaitSeconds : 0);
  if (!inFile && reason.empty()) reason = store.FailureReason();
  if (!inFile && reason.empty()) reason = "still being written";
  nlohmann::json out = nlohmann::json::parse(answer, nullptr, false);
  if (!out.is_object()) return answer;
  out["saved"] = inFile;
  if (!inFile) out["reason"] = reason;
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

#if defined(__SANITIZE_ADDRESS__)
// The GL driver leaks at exit, and SDL_Quit unloads it first: LeakSanitizer then sees frames in
// an unmapped "<unknown module>" that no suppression can name, and a window run always exits 1.
// Marking the driver's libraries never-unloaded keeps their names in the report, where
// scripts/lsan.supp matches them. Sanitizer builds only.
void KeepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* part : {"dri", "libGL", "libEGL", "libgallium", "libLLVM", "libglapi"})
          if (name.find(part) != std::string::npos) {
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // handle kept on purpose
            break;
          }
        return 0;
      },
      nullptr);
}
#else
void KeepGlDriverLoaded() {}
#endif

void NoDisplayMessage() {
  std::fprintf(
      stderr,
      "orvanta: no display available (DISPLAY is not set); to play without a window run "
      "`orvanta --headless --console` (or `--headless --frames 120 --screenshot shot.png`).\n");
}

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  engine_.reset();  // its audio, renderer, tap router and ad SDK go with it
  // Whatever is still unsaved is saved now, and the writer finishes before the process ends.
  prefs_.Save();
  prefs_.Close();
  pump_.reset();
  backend_.reset();
  // A window gives the desktop back; headless runs keep SDL's video and GL loaded to the end, as
  // unloading Mesa's GL leaks inside the driver.
  if (!options_.headless) SDL_Quit();
}

bool GameApp::contentBroken() const { return ContentFailed(); }

std::string GameApp::OutputConflict(const std::string& file, const std::string& what) const {
  struct Other {
    const char* name;
    std::string path;
  };
  std::vector<Other> others;
  const std::string store = !prefs_.File().empty() ? prefs_.File() : options_.prefsFile;
  if (!store.empty()) {
    others.push_back({"the preference store", store});
    for (const char* journal : {"-journal", "-wal", "-shm"})
      others.push_back({"the preference store's journal", store + journal});
  }
  if (what != "--audio-out") others.push_back({"--audio-out", options_.audioOut});
  if (what != "--screenshot") others.push_back({"--screenshot", options_.screenshot});
  for (const Other& other : others)
    if (!other.path.empty() && SameFile(file, other.path))
      return what + " " + file + " is " + other.name + " (" + other.path + "); nothing written";
  return "";
}

void GameApp::NoRendererMessage() const {
  if (!options_.headless)
    NoDisplayMessage();
  else
    std::fprintf(stderr, "orvanta: cannot start the offscreen renderer (see the warning above)\n");
}

bool GameApp::Setup() {
  if (!options_.headless && !DisplayAvailable()) {
    NoDisplayMessage();
    return false;
  }
  ads::AdsSettings adsSettings;
  if (!options_.adsConfig.empty()) {
    std::string error;
    if (!LoadAdsConfig(options_.adsConfig, adsSettings, error)) {
      std::fprintf(stderr, "orvanta: %s\n", error.c_str());
      return false;
    }
  }
  // SDL's video starts before any thread of ours (it may fork a helper, see StartVideo).
  if (!SdlRenderBackend::StartVideo(options_.headless)) {
    NoRendererMessage();
    return false;
  }
  StartPrefetch();
  FontLibrary::FindDefaultFontsAhead();
  // The store is opened (read, or created and synced) on a thread of its own while the window and
  // GL context are made (after them where there are no threads); nothing touches it before both
  // are done.
  std::future<void> opening = std::async(TaskLaunch(), [this] { OpenPrefs(); });
  SdlRenderConfig config;
  config.headless = options_.headless;
  config.width = options_.width;
  config.height = options_.height;
  backend_ = SdlRenderBackend::Create(config);
  opening.get();
  if (prefs_.status() == PrefStore::Status::Refused) return false;  // its warning said why
  // The store is known now (the default one too): no output may land on it.
  for (const auto& [what, file] :
       {std::pair<std::string, std::string>{"--audio-out", options_.audioOut},
        {"--screenshot", options_.screenshot}})
    if (!file.empty())
      if (std::string conflict = OutputConflict(file, what); !conflict.empty()) {
        std::fprintf(stderr, "orvanta: %s\n", conflict.c_str());
        return false;
      }
  if (!backend_) {
    NoRendererMessage();
    return false;
  }
  KeepGlDriverLoaded();

  // The content folder, the store and the screen are the engine's: they are given to it first.
  engine_ = std::make_unique<Engine>();
  Resources::Of(*engine_).root = contentDir_;
  Resources::Of(*engine_).prefetch = prefetch_;
  PlayerPrefs::Of(*engine_).SetStore(&prefs_);
  if (options_.safeArea) Screen::Of(*engine_).SetSafeArea(*options_.safeArea);
  engine_->random().Seed(
      options_.seed.value_or(options_.headless ? 1 : SDL_GetPerformanceCounter()));
  RenderSystem& renderer = InstallRenderSystem(*engine_, *backend_);
  if (options_.headless && options_.drawWhenAsked) renderer.SetDrawEveryFrame(false);
  InstallTapRouter(*engine_, input_);
  if (!options_.headless)
    pump_ = std::make_unique<SdlEventPump>(input_, *backend_, AppSignals::Of(*engine_));
  AudioOptions audio;
  audio.offline = options_.headless;
  AudioSystem& sound = InstallAudio(*engine_, audio);
  if (!options_.audioOut.empty() && !sound.EnableAudioOut(options_.audioOut)) {
    std::fprintf(stderr, "orvanta: cannot write the audio to %s (see the warning above)\n",
                 options_.audioOut.c_str());
    return false;
  }

  InstallAds(adsSettings);

  engine_->AddScene("Game", SceneFromFile(GameScene));
  engine_->LoadSceneNow(0);
  if (!ContentFailed())
    if (std::string problem = CheckGameScene(); !problem.empty())
      ReportContentFailure("Scenes/Game.json: " + problem);
  if (ContentFailed()) {
    std::fprintf(stderr, "orvanta: the game content is broken (see the message above); exiting\n");
    return false;
  }
  return true;
}

void GameApp::OpenPrefs() {
  // The default file is ours to repair; a file the user named is only used when it proves to be
  // a store of this game (anything else is refused, untouched). A store loaded late adds what was
  // earned meanwhile to what it holds.
  prefs_.SetLateLoadMerge(SaveSystem::MergeLateLoad);
  prefs_.closeWaitSeconds = ExitWaitSeconds;
  if (options_.prefsFile.empty())
    prefs_.Open(DefaultPrefsFile(), PrefStore::Location::Default);
  else
    prefs_.Open(options_.prefsFile, PrefStore::Location::Chosen);
}

void GameApp::StartPrefetch() {
  contentDir_ = options_.contentDir.empty() ? DefaultContentDir() : options_.contentDir;
  // The pictures the scene names (and the title logo the theme puts up), for the screen size
  // asked for; a window that turns out larger only misses its larger drawings here.
  const int longSide = std::max(options_.width, options_.height);
  prefetch_ = std::make_shared<PicturePrefetch>(
      [root = contentDir_, longSide] {
        return ScenePictureFiles(root, GameScene, {AreaTheme::LogoSprite}, longSide);
      },
      PicturePrefetch::DefaultThreads());
}

void GameApp::InstallAds(const ads::AdsSettings& settings) {
  // Headless runs keep the SDK's clock in step with the frames, so the same commands give the
  // same run; a window lets the SDK's worker keep its own time, as on a phone.
  const auto clock =
      options_.headless ? ads::AdScheduler::Clock::Lockstep : ads::AdScheduler::Clock::Free;
  ads::AdsSdk& sdk = ads::AdsSdk::Install(*engine_, clock, settings);
  // Before the main-thread queue drains: what the SDK finished by now is run this frame.
  engine_->AddHook(FramePhase::Input, [&sdk, last = 0.0]() mutable {
    const double now = Time::realtimeAsDouble();
    sdk.Advance(now - last);
    last = now;
  });
}

void GameApp::Step(double dt) {
  if (pump_) pump_->Pump();  // a window stays responsive while commands run frames
  if (frameLog_) frameLog_->BeginFrame();
  engine_->Frame(dt);
  if (frameLog_)
    if (const RenderSystem* render = RenderSystem::Of(*engine_))
      frameLog_->EndFrame(engine_->time().frameCount, render->stats());
  if (prefetch_) {
    // What the first frame did not take is not kept: later frames decode on first use.
    Resources::Of(*engine_).prefetch.reset();
    prefetch_.reset();
  }
}

int GameApp::Run() {
  if (!Setup()) return ContentFailed() ? 2 : 1;
  return options_.headless ? RunHeadless() : RunWindow();
}

int GameApp::Start() {
  if (!Setup()) return ContentFailed() ? 2 : 1;
  lastFrame_ = SDL_GetPerformanceCounter();
  return 0;
}

bool GameApp::BrowserFrame() {
  if (pump_->quitRequested() || ContentFailed()) return false;
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt =
      static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastFrame_ = now;
  Step(dt);
  return !ContentFailed();
}

int GameApp::RunWindow() {
  // With --console the window also takes commands (bots under Xvfb): stdin is read on its own
  // thread and each line runs on the main thread between frames.
  std::unique_ptr<Console> console;
  std::unique_ptr<LineReader> reader;
  if (options_.console) {
    console = std::make_unique<Console>(*this);
    reader = std::make_unique<LineReader>();
  }
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!pump_->quitRequested()) {
    if (reader) {
      std::string line;
      while (reader->Next(line)) {
        std::cout << Answer(*console, prefs_, line) << "\n" << std::flush;
        last = SDL_GetPerformanceCounter();  // time spent in commands is not game time
      }
      if (console->quitRequested() || reader->ended()) break;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / frequency;
    last = now;
    Step(dt);
    if (ContentFailed()) return 2;
    // Without vsync the loop would spin: keep it near 120 frames a second.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    if (spent < 1.0 / 120.0) SDL_Delay(static_cast<Uint32>((1.0 / 120.0 - spent) * 1000.0));
  }
  return 0;
}

int GameApp::RunHeadless() {
  for (int i = 0; i < options_.frames; ++i) {
    Step(HeadlessFrame);
    if (ContentFailed()) return 2;
  }
  int code = 0;
  if (options_.console) {
    Console console(*this);
    std::string line;
    while (!console.quitRequested() && std::getline(std::cin, line)) {
      std::cout << Answer(console, prefs_, line) << "\n" << std::flush;
      if (ContentFailed()) {
        code = 2;
        break;
      }
    }
  } else if (options_.frames < 0) {
    // Without a frame count or a console there is nothing to drive the game: run one second.
    for (int i = 0; i < 60; ++i) Step(HeadlessFrame);
  }
  if (!options_.screenshot.empty()) {
    RenderSystem* rs = RenderSystem::Of(*engine_);
    if (std::string conflict = OutputConflict(options_.screenshot, "--screenshot");
        !conflict.empty()) {
      std::fprintf(stderr, "orvanta: %s\n", conflict.c_str());
      code = code ? code : 1;
    } else if (!rs || !rs->SaveScreenshot(options_.screenshot)) {
      code = code ? code : 1;
    }
  }
  AudioSystem* sound = AudioSystem::Of(*engine_);
  if (!options_.audioOut.empty() && (!sound || !sound->FinishAudioOut())) {
    std::fprintf(stderr, "orvanta: could not write all of the audio to %s\n",
                 options_.audioOut.c_str());
    code = code ? code : 1;
  }
  return code;
}

}  // namespace orv
