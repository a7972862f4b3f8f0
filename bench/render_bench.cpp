// Frame cost of the world pass: 200 rotated, tinted sprites on a 540 × 960 screen, through the
// headless GL renderer, SDL's software renderer, and the null backend (render system CPU only).
// "Sync" variants wait for the renderer to finish each frame, so they include the pixel work.
// Textures alternate within each sorting order (every quad its own batch) unless "Grouped",
// where each sorting order uses one texture (three batches). Also the cost of finding the
// cover of a picture (where it can show) when it is first drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/assets/sprite_cover.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/null_render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_render_backend.h"
#include "engine/render/sprite_renderer.h"

namespace orv {
namespace {

constexpr int SpriteCount = 200;

// A 128 × 128 soft disc, like the game's round pieces.
std::shared_ptr<Sprite> Disc(std::uint8_t shade) {
  Image img = Image::Blank(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float d = std::hypot(x - 63.5f, y - 63.5f) / 64.0f;
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = shade, p[1] = 255, p[2] = static_cast<std::uint8_t>(255 - shade);
      p[3] = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * std::min(1.0f, (1 - d) * 8));
    }
  return Sprite::FromImage(std::move(img), 100);
}

struct Scene {
  Engine engine;
  std::vector<std::shared_ptr<Sprite>> sprites;
  std::vector<Transform*> spinning;
  explicit Scene(bool grouped = false) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5;
    for (int i = 0; i < 4; ++i) sprites.push_back(Disc(static_cast<std::uint8_t>(60 * i)));
    for (int i = 0; i < SpriteCount; ++i) {
      GameObject* go = GameObject::Create("S");
      go->transform()->SetLocalPosition({(i % 10) * 0.56f - 2.5f, (i / 10) * 0.5f - 4.75f, 0});
      go->transform()->SetLocalRotation(static_cast<float>(i * 17));
      auto* r = go->AddComponent<SpriteRenderer>();
      r->sprite = sprites[static_cast<std::size_t>(grouped ? i % 3 : i % 4)];
      r->color = {1, 0.5f + 0.5f * (i % 2), 0.8f, 0.9f};
      r->sortingOrder = i % 3;
      spinning.push_back(go->transform());
    }
  }
  void Spin() {
    for (Transform* t : spinning) t->Rotate(3);
  }
};

void RunFrames(benchmark::State& state, RenderBackend& backend, SdlRenderBackend* sync,
               bool grouped) {
  Scene scene(grouped);
  RenderSystem system(scene.engine, backend);
  for (int i = 0; i < 5; ++i) system.Render();  // textures uploaded, buffers grown
  for (auto _ : state) {
    scene.Spin();
    system.Render();
    if (sync) sync->Sync();
  }
  state.SetLabel(backend.Name());
  state.counters["quads"] = static_cast<double>(system.stats().quads);
  state.counters["batches"] = static_cast<double>(system.stats().drawCalls);
}

void SdlFrames(benchmark::State& state, bool software, bool sync, bool grouped = false) {
  Log::SetQuiet(true);
  auto backend = SdlRenderBackend::Create(
      {.headless = true, .width = 540, .height = 960, .forceSoftware = software});
  if (!backend) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  RunFrames(state, *backend, sync ? backend.get() : nullptr, grouped);
}

void BM_HeadlessGl(benchmark::State& state) { SdlFrames(state, false, false); }
void BM_HeadlessGlSync(benchmark::State& state) { SdlFrames(state, false, true); }
void BM_HeadlessGlGrouped(benchmark::State& state) { SdlFrames(state, false, false, true); }
void BM_HeadlessGlGroupedSync(benchmark::State& state) { SdlFrames(state, false, true, true); }
void BM_Software(benchmark::State& state) { SdlFrames(state, true, false); }
void BM_SoftwareSync(benchmark::State& state) { SdlFrames(state, true, true); }

void BM_NullBackend(benchmark::State& state) {
  NullRenderBackend backend(540, 960);
  RunFrames(state, backend, nullptr, false);
}

// Reading back a whole 540 × 960 frame (screenshots, pixel tests).
void BM_CaptureGl(benchmark::State& state) {
  Log::SetQuiet(true);
  auto backend = SdlRenderBackend::Create({.headless = true, .width = 540, .height = 960});
  if (!backend) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  Scene scene;
  RenderSystem system(scene.engine, *backend);
  Image shot;
  for (auto _ : state) {
    system.Capture(shot);
    benchmark::DoNotOptimize(shot.rgba.data());
  }
  state.SetLabel(backend->Name());
}

// Finding the cover of a picture when it is first drawn: a 1024-texel disc of its own (a warp
// planet), and an atlas's bit per texel with the cover of one of its rects.
Image Disc(int size) {
  Image img = Image::Blank(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.Pixel(x, y)[3] =
          std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) < size / 2.0f ? 255 : 0;
  return img;
}

void BM_CoverOfPicture(benchmark::State& state) {
  const Image disc = Disc(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CoverOf(disc).rects.size());
}

void BM_AtlasMaskAndCover(benchmark::State& state) {
  Image page = Image::Blank(2048, 828);
  const Image disc = Disc(256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) page.Pixel(1000 + x, 500 + y)[3] = disc.Pixel(x, y)[3];
  for (auto _ : state) {
    const AlphaMask mask(page);
    benchmark::DoNotOptimize(CoverOf(mask, 1000, 500, 256, 256).rects.size());
  }
}

BENCHMARK(BM_HeadlessGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessGlSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessGlGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessGlGroupedSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Software)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NullBackend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverOfPicture)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasMaskAndCover)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv
