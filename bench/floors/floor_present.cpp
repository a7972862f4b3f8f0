// Window frame floor: plain SDL with the GL renderer in a 540 × 960 window, each frame a clear
// and one textured, blended full-screen quad, presented, paced as the game paces a window
// (at most 120 frames a second). Each frame is timed from its start to its present returning,
// as the game's frame log times a frame: wall and all-thread CPU. Prints one JSON line with the
// median and 99th percentile of both over the frames after the first 30.
//   floor_present [FRAMES]     (under a display, e.g. Xvfb)
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>

namespace {

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                     960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    std::fprintf(stderr, "floor_present: %s\n", SDL_GetError());
    return 1;
  }
  // A 720 × 1280 picture with some detail, as the game's backgrounds are.
  const int tw = 720, th = 1280;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(tw) * th * 4);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * tw + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / tw),
      p[1] = static_cast<std::uint8_t>(y * 255 / th);
      p[2] = static_cast<std::uint8_t>((x ^ y) & 255), p[3] = 255;
    }
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
  SDL_UpdateTexture(tex, nullptr, px.data(), tw * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  int w = 540, h = 960;
  SDL_GetRendererOutputSize(r, &w, &h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  SDL_Vertex v[4] = {{{0, fh}, {255, 255, 255, 230}, {0, 1}},
                     {{fw, fh}, {255, 255, 255, 230}, {1, 1}},
                     {{fw, 0}, {255, 255, 255, 230}, {1, 0}},
                     {{0, 0}, {255, 255, 255, 230}, {0, 0}}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  std::vector<double> wall, cpu;
  for (int i = 0; i < frames; ++i) {
    const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 10, 20, 40, 255);
    SDL_RenderClear(r);
    SDL_RenderGeometry(r, tex, v, 4, idx, 6);
    SDL_RenderPresent(r);
    const double spent = Seconds(CLOCK_MONOTONIC) - w0;
    if (i >= 30) {
      wall.push_back(spent * 1e3);
      cpu.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1e3);
    }
    if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 120 - spent) * 1000));
  }
  std::printf(
      "{\"frames\": %zu, \"wall_ms\": %.3f, \"wall_p99_ms\": %.3f, \"cpu_ms\": %.3f, "
      "\"cpu_p99_ms\": %.3f}\n",
      cpu.size(), Quantile(wall, 0.5), Quantile(wall, 0.99), Quantile(cpu, 0.5),
      Quantile(cpu, 0.99));
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
