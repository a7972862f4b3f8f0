/*
 * Turns laid-out text runs into straight-alpha pixels. SDL_ttf renders each run in white and only
 * the alpha byte of the result is used, as coverage; the colour is mixed in here. RasterizeText
 * makes a blank image, then passes over the runs once for outlines and once for fills. Draw clips
 * a run to the image and hands its pixels to Blend one at a time.
 */
#include "engine/ui/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orv {
namespace {

// Straight-alpha "over": the source colour at `alpha` (0..255) onto one pixel.
void Blend(std::uint8_t* dst, const TextColor& color, int alpha) {
  if (alpha <= 0) return;
  const int da = dst[3];
  // Output alpha is kept scaled by 255 until the end so it is rounded only once. Alpha 128 on an
  // empty pixel gives 128 × 255 = 32640, which line by line ends as (32640 + 127) / 255 = 128.
  const int outA = alpha * 255 + da * (255 - alpha);  // × 255
  if (outA <= 0) return;
  const std::uint8_t src[3] = {color.r, color.g, color.b};
  for (int c = 0; c < 3; ++c) {
    // Each colour is weighted by its own alpha, and dividing by outA turns the sum back into
    // straight alpha. White at 128 over opaque black: (8323200 + 32512) / 65025 = 128.
    const std::int64_t num = static_cast<std::int64_t>(src[c]) * alpha * 255 +
                             static_cast<std::int64_t>(dst[c]) * da * (255 - alpha);
    dst[c] = static_cast<std::uint8_t>((num + outA / 2) / outA);
  }
  dst[3] = static_cast<std::uint8_t>((outA + 127) / 255);
}

// Draws one run's coverage at (x, y) (the surface's top-left) in a colour.
void Draw(Image& image, TTF_Font* font, const std::string& text, int x, int y,
          const TextColor& color) {
  if (!font || text.empty() || color.a == 0) return;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return;
  SDL_Surface* surface = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                             ? rendered
                             : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  if (surface) {
    SDL_LockSurface(surface);
    // Clips in surface coordinates: x = -3 starts at column 3, and x = 90 in an image 100 wide
    // stops before column 10. A run wholly outside leaves an empty range.
    const int x0 = std::max(0, -x);
    const int y0 = std::max(0, -y);
    const int x1 = std::min(surface->w, image.width - x);
    const int y1 = std::min(surface->h, image.height - y);
    for (int sy = y0; sy < y1; ++sy) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                 static_cast<std::ptrdiff_t>(sy) * surface->pitch);
      for (int sx = x0; sx < x1; ++sx) {
        const int coverage = static_cast<int>(row[sx] >> 24);
        Blend(image.Pixel(x + sx, y + sy), color, (coverage * color.a + 127) / 255);
      }
    }
    SDL_UnlockSurface(surface);
    // Without a conversion both pointers name the same surface, which must be freed only once.
    if (surface != rendered) SDL_FreeSurface(surface);
  }
  SDL_FreeSurface(rendered);
}

int ImageSide(float side) {
  // The negated test also turns a NaN side into 0.
  if (!(side > 0.0f)) return 0;
  return static_cast<int>(std::min<long>(std::lround(side), MaxTextImageSide));
}

}  // namespace

Image RasterizeText(const TextLayout& layout, const TextRasterStyle& style, FontLibrary& fonts) {
  Image image = Image::Blank(ImageSide(layout.width), ImageSide(layout.height));
  if (image.Empty() || layout.lines.empty()) return image;

  // The outline of every run goes down first, so no outline covers a neighbour's fill.
  if (style.outlineWidth > 0.0f) {
    for (const TextLine& line : layout.lines) {
      for (const GlyphRun& run : line.runs) {
        const int stroke = FontLibrary::OutlinePixels(style.outlineWidth, run.pixelSize);
        TTF_Font* fill = fonts.Get(run.face, run.pixelSize);
        TTF_Font* outline = fonts.Get(run.face, run.pixelSize, stroke);
        // The outline needs the fill font too: its top comes from the fill's ascent, so both
        // passes share one baseline.
        if (!fill || !outline) continue;
        // SDL_ttf grows an outlined surface by the stroke on every side.
        Draw(image, outline, run.text, run.x - stroke, run.baseline - TTF_FontAscent(fill) - stroke,
             style.outlineColor);
      }
    }
  }
  for (const TextLine& line : layout.lines) {
    for (const GlyphRun& run : line.runs) {
      TTF_Font* fill = fonts.Get(run.face, run.pixelSize);
      if (!fill) continue;
      Draw(image, fill, run.text, run.x, run.baseline - TTF_FontAscent(fill),
           run.color.value_or(style.color));
    }
  }
  return image;
}

}  // namespace orv
