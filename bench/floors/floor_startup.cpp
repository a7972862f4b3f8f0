// Start-up floor: SDL video, a window and the GL renderer, one cleared frame presented, a line
// ("frame") on stdout once it is, exit. Headless (SDL_VIDEODRIVER=offscreen) it draws into a
// target texture and reads one pixel back, as the game's headless renderer does; in a window it
// presents to the window. bench/run.sh times it to the line, as it times the game to the answer
// of its first frame. With --textured the frame also shows one 720 × 1280 picture over the whole
// output (uploaded and drawn blended, as the game's background): what the GL driver costs for a
// first textured draw alone (its shaders, the texture's pages).
//   floor_startup [--window] [--textured] [WIDTH HEIGHT]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

int main(int argc, char** argv) {
  bool window = false, textured = false;
  int w = 540, h = 960;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0)
      window = true;
    else if (std::strcmp(argv[i], "--textured") == 0)
      textured = true;
    else if (i + 1 < argc)
      w = std::atoi(argv[i]), h = std::atoi(argv[i + 1]), ++i;
  }
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_startup: %s\n", SDL_GetError());
    return 1;
  }
  const Uint32 flags = window ? SDL_WINDOW_RESIZABLE : (SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  SDL_Window* win = SDL_CreateWindow("floor", 0, 0, w, h, flags);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    std::fprintf(stderr, "floor_startup: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* target = nullptr;
  if (!window) {
    target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(r, target);
  }
  SDL_SetRenderDrawColor(r, 10, 20, 40, 255);
  SDL_RenderClear(r);
  if (textured) {
    const int tw = 720, th = 1280;
    std::vector<Uint8> px(static_cast<std::size_t>(tw) * th * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<Uint8>((i * 7) >> 3);
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
    SDL_UpdateTexture(tex, nullptr, px.data(), tw * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
  }
  if (window) {
    SDL_RenderPresent(r);
  } else {
    Uint8 pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
  }
  std::puts("frame");
  std::fflush(stdout);
  return 0;
}
