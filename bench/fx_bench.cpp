// Frame cost of the space effects on the real game scene (content/, 1080 × 1920): steady play
// against the frames of a warp (streaks, core, planet, flash, bursts), rendered through the null
// backend (the render system's CPU work only) and, in the "Gl" variants, through the headless GL
// renderer, waiting for each frame to finish. Also the heap allocations per frame, counted by
// replacing the global operator new: a warp that runs after the pool has grown should make none
// in its frames (its first frame, which starts routines and the overlay, is counted apart).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "areas/area_theme.h"
#include "areas/areas.h"
#include "core/game_manager.h"
#include "core/main_circle.h"
#include "effects/space_fx.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/audio/audio_system.h"
#include "engine/core/allocator_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_render_backend.h"

#include "tests/support/allocation_counter.h"

namespace {
bool& counting = orv::test::countingAllocations;
long& allocations = orv::test::allocationCount;
// The game's allocator settings, before any thread starts, so memory is measured as it runs.
[[maybe_unused]] const bool arenasLimited = (orv::LimitAllocatorArenas(), true);
}  // namespace

namespace orv {
namespace {

constexpr double FrameTime = 1.0 / 60.0;

struct Game {
  PrefStore store;  // in memory
  NullRenderBackend nullBackend{1080, 1920};
  std::unique_ptr<SdlRenderBackend> gl;
  std::unique_ptr<Engine> engine;

  AudioSystem* audio = nullptr;  // owned by the engine

  explicit Game(bool useGl = false, int width = 1080, int height = 1920, bool withAudio = false)
      : nullBackend(width, height) {
    Log::SetQuiet(true);
    nullBackend.SetTexturePages(true);  // small pictures on shared pages, as the GL backend
    Areas::ResetForTests();
    if (useGl) gl = SdlRenderBackend::Create({.headless = true, .width = width, .height = height});
    engine = std::make_unique<Engine>();
    PlayerPrefs::Of(*engine).SetStore(&store);
    Resources::Of(*engine).root = ORVANTA_CONTENT_DIR;
    // The render system gives the engine's screen the backend's size.
    InstallRenderSystem(*engine, gl ? static_cast<RenderBackend&>(*gl) : nullBackend);
    if (withAudio) audio = &InstallAudio(*engine, {.offline = true});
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
  ~Game() { engine.reset(); }  // its store, content folder and screen go with it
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
  // Called after every frame TravelTo runs (the journey's memory is sampled there).
  std::function<void()> afterFrame;
  void Tick() {
    engine->Frame(FrameTime);
    if (afterFrame) afterFrame();
  }
  // Travels to area `index` as the journey does: unlocked, selected, the look swapped half-way.
  bool TravelTo(std::size_t index) {
    SpaceFX* fx = SpaceFX::Instance();
    const auto& all = Areas::All();
    if (!fx || index >= all.size()) return false;
    Areas::Unlock(static_cast<int>(index));
    Areas::Select(static_cast<int>(index));
    auto target = all[index];
    fx->Warp(
        target,
        [target] {
          if (AreaTheme* theme = AreaTheme::Instance()) theme->Apply(*target);
          if (MainCircle* centre = FindObjectOfType<MainCircle>()) centre->RefreshSkin();
        },
        nullptr);
    while (SpaceFX::Warping) Tick();
    for (int i = 0; i < 150; ++i) Tick();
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

// ---- the figures bench/run.sh compares with the floors (540 × 960, headless GL) ----

std::size_t ProcStatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::strtoul(line.c_str() + key.size(), nullptr, 10);
  return 0;
}

// Steady play and warp frames with the CPU of every thread (the GL rasteriser's too), as the
// one-quad floor is measured. The 30 frames of play before timing starts are many more than the
// render system's layer needs to form, so steady frames copy it ("layered" world draws).
void BM_SteadyFrameCpu(benchmark::State& state) {
  Game game(true, 540, 960);
  if (!game.gl) {
    state.SkipWithError("no GL renderer");
    return;
  }
  for (auto _ : state) game.Step();
  state.counters["layered"] = static_cast<double>(RenderSystem::Of(*game.engine)->stats().layered);
}

void BM_WarpFrameCpu(benchmark::State& state) {
  Game game(true, 540, 960);
  if (!game.gl || !game.Warp()) {
    state.SkipWithError("no GL renderer or no warp");
    return;
  }
  game.RunWarp();
  const RenderStats& stats = RenderSystem::Of(*game.engine)->stats();
  long frames = 0, layered = 0, layerDrawn = 0;
  for (auto _ : state) {
    if (!SpaceFX::Warping) {
      state.PauseTiming();
      game.Frames(150);
      game.Warp();
      state.ResumeTiming();
    }
    game.Step();
    ++frames;
    layered += stats.layered > 0 ? 1 : 0;
    layerDrawn += stats.layerDrawn ? 1 : 0;
  }
  // Shares of warp frames that copied the layer and that drew it anew (a screen more each).
  state.counters["layered"] = static_cast<double>(layered) / static_cast<double>(frames);
  state.counters["layer_drawn"] = static_cast<double>(layerDrawn) / static_cast<double>(frames);
}

// Writes `backend`'s last frame as a triangle list for floor_frames (ORVANTA_QUADS_DIR/F.quads).
void DumpFrame(const NullRenderBackend& backend, const char* name) {
  const char* dir = std::getenv("ORVANTA_QUADS_DIR");
  if (!dir) return;
  std::vector<RenderVertex> tris;
  for (const auto& call : backend.drawCalls()) {
    const RenderVertex* v = backend.vertices().data() + call.firstVertex;
    if (call.indexCount == 0) {
      tris.insert(tris.end(), v, v + call.vertexCount);
      continue;
    }
    for (std::size_t i = 0; i < call.indexCount; ++i)
      tris.push_back(v[backend.indices()[call.firstIndex + i]]);
  }
  const glm::ivec2 size = backend.OutputSize();
  const std::int32_t head[3] = {size.x, size.y, static_cast<std::int32_t>(tris.size())};
  std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".quads").c_str(), "wb");
  if (!f) return;
  std::fwrite(head, sizeof head, 1, f);
  std::fwrite(tris.data(), sizeof(RenderVertex), tris.size(), f);
  std::fclose(f);
}

// The area of triangle abc inside the output rectangle (clipped edge by edge).
double ClippedArea(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 size) {
  std::vector<glm::vec2> poly{a, b, c}, next;
  auto clip = [&](int axis, float bound, bool keepBelow) {
    next.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
      const bool pin = keepBelow ? p[axis] <= bound : p[axis] >= bound;
      const bool qin = keepBelow ? q[axis] <= bound : q[axis] >= bound;
      if (pin) next.push_back(p);
      if (pin != qin) next.push_back(p + (q - p) * ((bound - p[axis]) / (q[axis] - p[axis])));
    }
    poly.swap(next);
  };
  clip(0, 0, false), clip(0, size.x, true), clip(1, 0, false), clip(1, size.y, true);
  double area = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const glm::vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::abs(area) * 0.5;
}

// Screens of pixels the last frame's triangles cover on the output (overdraw counted).
double PixelsCovered(const NullRenderBackend& backend) {
  const glm::vec2 size = backend.OutputSize();
  double area = 0;
  for (const auto& call : backend.drawCalls()) {
    const RenderVertex* v = backend.vertices().data() + call.firstVertex;
    const std::size_t n = call.indexCount ? call.indexCount : call.vertexCount;
    auto at = [&](std::size_t k) {
      const RenderVertex& r =
          v[call.indexCount ? static_cast<std::size_t>(backend.indices()[call.firstIndex + k]) : k];
      return glm::vec2(r.x, r.y);
    };
    for (std::size_t i = 0; i + 2 < n; i += 3)
      area += ClippedArea(at(i), at(i + 1), at(i + 2), size);
  }
  return area / (static_cast<double>(size.x) * size.y);
}

// Draw calls (all passes), quads and screens of pixels drawn in a steady frame and across a
// warp (mean and worst), through the null backend; dumps a steady and a mid-warp frame.
void BM_FrameShape(benchmark::State& state) {
  Game game(false, 540, 960);
  for (auto _ : state) {
    game.Frames(1);
    state.counters["steady_calls"] = static_cast<double>(game.nullBackend.drawCalls().size());
    state.counters["steady_tris"] = static_cast<double>(game.nullBackend.TriangleCount());
    state.counters["steady_screens"] = PixelsCovered(game.nullBackend);
    DumpFrame(game.nullBackend, "steady");
    game.Warp();
    double screens = 0, worst = 0, calls = 0;
    int frames = 0;
    while (SpaceFX::Warping) {
      game.Frames(1);
      const double s = PixelsCovered(game.nullBackend);
      screens += s;
      worst = std::max(worst, s);
      calls += static_cast<double>(game.nullBackend.drawCalls().size());
      if (++frames == 63) DumpFrame(game.nullBackend, "warp");
    }
    state.counters["warp_screens"] = screens / std::max(1, frames);
    state.counters["warp_worst_screens"] = worst;
    state.counters["warp_calls"] = calls / std::max(1, frames);
  }
}

// Resident memory with the GL renderer and audio: after the first planet's first frames, after
// the first travel, and after travelling through every planet; sampled after every frame of the
// journey, its highest value (the peak right after a warp) and the highest settled value (150
// frames after each arrival). VmHWM is the process's own peak, start-up included.
void BM_JourneyMemory(benchmark::State& state) {
  for (auto _ : state) {
    Game game(true, 540, 960, true);
    if (!game.gl) {
      state.SkipWithError("no GL renderer");
      return;
    }
    const double first = static_cast<double>(ProcStatusKb("VmRSS")) / 1024;
    double highest = first, settled = first;
    game.afterFrame = [&highest] {
      highest = std::max(highest, static_cast<double>(ProcStatusKb("VmRSS")) / 1024);
    };
    // The render system's layer (one screen of RGBA), formed in the first frames of play.
    state.counters["layer_MB"] = static_cast<double>(game.gl->LayerBytes()) / (1 << 20);
    std::size_t visited = 1;
    double second = first;
    for (std::size_t i = 1; i < Areas::All().size(); ++i) {
      visited += game.TravelTo(i) ? 1 : 0;
      const double now = static_cast<double>(ProcStatusKb("VmRSS")) / 1024;
      settled = std::max(settled, now);
      if (i == 1) second = now;
    }
    game.afterFrame = nullptr;
    state.counters["journey_peak_MB"] = highest;
    state.counters["journey_settled_MB"] = settled;
    state.counters["planets"] = static_cast<double>(visited);
    state.counters["rss_first_MB"] = first;
    // After the first warp: the warp's own code, shaders and pools are in by then.
    state.counters["rss_second_MB"] = second;
    state.counters["rss_after_MB"] = static_cast<double>(ProcStatusKb("VmRSS")) / 1024;
    state.counters["peak_MB"] = static_cast<double>(ProcStatusKb("VmHWM")) / 1024;
    state.counters["layer_after_MB"] = static_cast<double>(game.gl->LayerBytes()) / (1 << 20);
  }
}

BENCHMARK(BM_SteadyFrameCpu)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpFrameCpu)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameShape)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JourneyMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteadyPlay)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarpFrames)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv
