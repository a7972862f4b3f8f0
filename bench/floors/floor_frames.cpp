// Frame floors through plain SDL with the headless GL renderer (540 × 960 unless the quads file
// says otherwise), each frame waited for, timed as the CPU of every thread of the process (the
// GL rasteriser here is Mesa's software one, so pixels cost CPU):
//   BM_FullScreenQuad   one textured, blended quad over the whole target;
//   BM_SameQuads/F      the triangles of a game frame dumped by bench_fx
//   (ORVANTA_QUADS_DIR/F.quads)
//                       drawn in one batch with one texture: the same pixels, none of the sorting,
//                       texture switches or engine work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

namespace {

struct Target {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;

  bool Open(int width, int height) {
    w = width, h = height;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) return false;
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(renderer, target);
    // A 128 × 128 soft disc, like the game's small sprites.
    std::vector<std::uint8_t> px(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const float d =
            std::hypot(static_cast<float>(x) - 63.5f, static_cast<float>(y) - 63.5f) / 64;
        std::uint8_t* p = &px[static_cast<std::size_t>((y * 128 + x) * 4)];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * std::fmin(1.0f, (1 - d) * 8));
      }
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 128, 128);
    SDL_UpdateTexture(texture, nullptr, px.data(), 128 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return true;
  }
  void Begin() {
    SDL_SetRenderDrawColor(renderer, 10, 20, 40, 255);
    SDL_RenderClear(renderer);
  }
  void Finish() {  // as the game's bench does: flush and wait for the frame
    SDL_RenderFlush(renderer);
    std::uint8_t pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
  }
  ~Target() {
    if (texture) SDL_DestroyTexture(texture);
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
};

void BM_FullScreenQuad(benchmark::State& state) {
  Target t;
  if (!t.Open(540, 960)) {
    state.SkipWithError("no GL renderer");
    return;
  }
  const float w = static_cast<float>(t.w), h = static_cast<float>(t.h);
  SDL_Vertex v[4] = {{{0, h}, {255, 255, 255, 230}, {0, 1}},
                     {{w, h}, {255, 255, 255, 230}, {1, 1}},
                     {{w, 0}, {255, 255, 255, 230}, {1, 0}},
                     {{0, 0}, {255, 255, 255, 230}, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (auto _ : state) {
    t.Begin();
    SDL_RenderGeometry(t.renderer, t.texture, v, 4, idx, 6);
    t.Finish();
  }
}

// File: int32 width, int32 height, int32 count, then `count` SDL_Vertex, three per triangle.
void BM_SameQuads(benchmark::State& state, const char* frame) {
  const char* dir = std::getenv("ORVANTA_QUADS_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/" + frame + ".quads";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::int32_t head[3] = {};
  std::vector<SDL_Vertex> v;
  if (f && std::fread(head, sizeof head, 1, f) == 1 && head[2] > 0) {
    v.resize(static_cast<std::size_t>(head[2]));
    if (std::fread(v.data(), sizeof(SDL_Vertex), v.size(), f) != v.size()) v.clear();
  }
  if (f) std::fclose(f);
  if (v.empty()) {
    state.SkipWithError(("no quads file " + path + " (run bench_fx first)").c_str());
    return;
  }
  Target t;
  if (!t.Open(head[0], head[1])) {
    state.SkipWithError("no GL renderer");
    return;
  }
  for (auto _ : state) {
    t.Begin();
    SDL_RenderGeometry(t.renderer, t.texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
    t.Finish();
  }
  state.counters["triangles"] = static_cast<double>(v.size() / 3);
}

BENCHMARK(BM_FullScreenQuad)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SameQuads, steady, "steady")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SameQuads, warp, "warp")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
