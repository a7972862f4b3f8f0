// Frame cost of the space effects on the real game scene (content/, 1080 × 1920): steady play
// against the frames of a warp (streaks, core, planet, flash, bursts), rendered through the null
// backend (the render system's CPU work only) and, in the "Gl" variants, through the headless GL
// renderer, waiting for each frame to finish. Also the heap allocations per frame, counted by
// replacing the global operator new: a warp that runs after the pool has grown should make none
// in its frames (its first frame, which starts routines and the overlay, is counted apart).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "areas/areas.h"
#include "core/game_manager.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sdl_render_backend.h"

#include "tests/support/allocation_counter.h"

namespace {
bool& counting = orv::test::countingAllocations;
long& allocations = orv::test::allocationCount;
}  // namespace

namespace orv {
namespace {

constexpr double FrameTime = 1.0 / 60.0;

struct Game {
  PrefStore store;  // in memory
  NullRenderBackend nullBackend{1080, 1920};
  std::unique_ptr<SdlRenderBackend> gl;
  std::unique_ptr<Engine> engine;

  explicit Game(bool useGl = false) {
    Log::SetQuiet(true);
    PlayerPrefs::SetStore(&store);
    Resources::SetContentRoot(ORVANTA_CONTENT_DIR);
    Areas::ResetForTests();
    Screen::SetSize(1080, 1920);
    if (useGl) gl = SdlRenderBackend::Create({.headless = true, .width = 1080, .height = 1920});
    engine = std::make_unique<Engine>();
    InstallRenderSystem(*engine, gl ? static_cast<RenderBackend&>(*gl) : nullBackend);
    engine->AddScene("Game", SceneFromFile("Scenes/Game"));
    engine->random().Seed(5);
    engine->LoadSceneNow(0);
    Frames(2);  // the start panel, as the player first sees it
    if (GameManager* gm = FindObjectOfType<GameManager>()) gm->StartButton();
    Frames(30);
  }
  // One frame; with GL, until the renderer has finished it.
  void Step() {
    engine->Frame(FrameTime);
    if (gl) gl->Sync();
  }
  ~Game() {
    engine.reset();
    PlayerPrefs::SetStore(nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(FrameTime);
  }
  bool Warp() {
    SpaceFX* fx = SpaceFX::Instance();
    const auto& all = Areas::All();
    if (!fx || all.size() < 2) return false;
    fx->Warp(all[1], nullptr, nullptr);
    return true;
  }
  void RunWarp() {
    Warp();
    while (SpaceFX::Warping) engine->Frame(FrameTime);
    Frames(150);  // the banner too
  }
};

void BM_SteadyPlay(benchmark::State& state) {
  Game game(state.range(0) != 0);
  if (state.range(0) && !game.gl) {
    state.SkipWithError("no GL renderer");
    return;
  }
  allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    counting = true;
    game.Step();
    counting = false;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

// Frames of warps after a first one has grown the pool. The call that starts a warp (its
// routine, burst and flash overlay) and the frame that finishes it (which builds the banner) are
// counted apart from the frames in between; the banner plays out untimed before the next warp.
void BM_WarpFrames(benchmark::State& state) {
  Game game(state.range(0) != 0);
  if (state.range(0) && !game.gl) {
    state.SkipWithError("no GL renderer");
    return;
  }
  if (!game.Warp()) {
    state.SkipWithError("no effect host or no second area");
    return;
  }
  game.RunWarp();
  game.RunWarp();
  long frames = 0, middle = 0, starts = 0, inMiddle = 0, atStart = 0, atFinish = 0;
  for (auto _ : state) {
    if (!SpaceFX::Warping) {
      state.PauseTiming();
      game.Frames(150);  // the banner plays out
      allocations = 0;
      counting = true;
      game.Warp();
      counting = false;
      atStart += allocations;
      ++starts;
      state.ResumeTiming();
    }
    allocations = 0;
    counting = true;
    game.Step();
    counting = false;
    ++frames;
    if (SpaceFX::Warping) {
      inMiddle += allocations;
      ++middle;
    } else {
      atFinish += allocations;
    }
  }
  const double warps = starts ? static_cast<double>(starts) : 1;
  state.counters["allocs/frame"] =
      middle ? static_cast<double>(inMiddle) / static_cast<double>(middle) : 0;
  state.counters["allocs/start"] = static_cast<double>(atStart) / warps;
  state.counters["allocs/finish"] = static_cast<double>(atFinish) / warps;
  state.counters["pooled"] = SpaceFX::Instance() ? SpaceFX::Instance()->PooledCount() : 0;
  state.counters["frames/warp"] = static_cast<double>(frames) / warps;
}

// A board circle's burst of 22 sparks and its ring, frame by frame, after the pool has grown.
void BM_BurstFrames(benchmark::State& state) {
  Game game;
  SpaceFX* fx = SpaceFX::Instance();
  if (!fx) {
    state.SkipWithError("no effect host");
    return;
  }
  fx->Burst({0, 0, 0}, Color(1, 0.5f, 0.2f, 1), 22, 1);
  game.Frames(60);
  long frames = 0, inBurst = 0;
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      fx->Burst({0, 0, 0}, Color(1, 0.5f, 0.2f, 1), 22, 1);
      left = 45;
      state.ResumeTiming();
    }
    allocations = 0;
    counting = true;
    game.engine->Frame(FrameTime);
    counting = false;
    inBurst += allocations;
    ++frames;
    --left;
  }
  state.counters["allocs/frame"] = static_cast<double>(inBurst) / static_cast<double>(frames);
}

BENCHMARK(BM_SteadyPlay)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpFrames)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv
