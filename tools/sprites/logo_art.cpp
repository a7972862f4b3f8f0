// The title logotype: bold letters with a warm vertical gradient, a soft glow and an orbit ring
// passing behind the first letter.
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "art.h"
#include "shapes.h"

namespace orv::art {

namespace {

constexpr int LogoWidth = 1024;
constexpr int LogoHeight = 300;
constexpr float TextWidth = 930.0f;
constexpr float Tracking = 0.025f;  // extra space between letters, in ems

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open font " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Lettering {
  Canvas mask{LogoWidth, LogoHeight};  // white, alpha = glyph coverage
  float top = 0.0f;                    // glyph extent in pixel rows
  float bottom = 0.0f;
  Vec2 firstCentre;  // centre of the first glyph, pixel space (y down)
  float firstHalfWidth = 0.0f;
};

Lettering SetText(const std::filesystem::path& fontPath, const std::string& text) {
  std::vector<unsigned char> data = ReadFile(fontPath);
  stbtt_fontinfo font;
  int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font, data.data(), offset)) {
    throw std::runtime_error("not a usable font: " + fontPath.string());
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  float em = static_cast<float>(ascent - descent);

  // Width in font units, to pick the scale that makes the word TextWidth wide.
  float units = 0.0f;
  for (size_t i = 0; i < text.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, text[i], &advance, &bearing);
    units += advance;
    if (i + 1 < text.size()) {
      units += stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1]) + Tracking * em;
    }
  }
  float scale = TextWidth / units;

  // Vertical placement: centre the tallest glyph extent.
  int minY = 1 << 20, maxY = -(1 << 20);
  for (char ch : text) {
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&font, ch, scale, scale, &x0, &y0, &x1, &y1);
    minY = std::min(minY, y0);
    maxY = std::max(maxY, y1);
  }
  int baseline = (LogoHeight - (maxY - minY)) / 2 - minY;

  Lettering out;
  out.top = static_cast<float>(baseline + minY);
  out.bottom = static_cast<float>(baseline + maxY);
  float pen = (LogoWidth - TextWidth) * 0.5f;
  for (size_t i = 0; i < text.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, text[i], &advance, &bearing);
    float shift = pen - std::floor(pen);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&font, text[i], scale, scale, shift, 0.0f, &x0, &y0, &x1,
                                        &y1);
    int w = x1 - x0;
    int h = y1 - y0;
    std::vector<unsigned char> glyph(static_cast<size_t>(std::max(w, 1)) * std::max(h, 1));
    stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), w, h, w, scale, scale, shift, 0.0f,
                                      text[i]);
    int left = static_cast<int>(std::floor(pen)) + x0;
    int top = baseline + y0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int px = left + x;
        int py = top + y;
        if (px < 0 || py < 0 || px >= LogoWidth || py >= LogoHeight) continue;
        float a = glyph[static_cast<size_t>(y) * w + x] / 255.0f;
        float prev = out.mask.At(px, py).a;
        float cover = std::max(a, prev);
        out.mask.Put(px, py, {cover, cover, cover, cover});
      }
    }
    if (i == 0) {
      out.firstCentre = {left + w * 0.5f, top + h * 0.5f};
      out.firstHalfWidth = w * 0.5f;
    }
    pen += advance * scale;
    if (i + 1 < text.size()) {
      pen += (stbtt_GetCodepointKernAdvance(&font, text[i], text[i + 1]) + Tracking * em) * scale;
    }
  }
  return out;
}

// Composites `color` through a mask canvas's alpha, shifted by (dx, dy) pixels.
void Tint(Canvas& dst, const Canvas& mask, Color color, int dx = 0, int dy = 0) {
  for (int y = 0; y < dst.Height(); ++y) {
    for (int x = 0; x < dst.Width(); ++x) {
      int sx = x - dx;
      int sy = y - dy;
      if (sx < 0 || sy < 0 || sx >= mask.Width() || sy >= mask.Height()) continue;
      dst.Over(x, y, color, mask.At(sx, sy).a);
    }
  }
}

}  // namespace

void MakeLogoArt(SpriteSink& sink, const std::filesystem::path& fontPath) {
  Lettering text = SetText(fontPath, "ORVANTA");
  Canvas logo(LogoWidth, LogoHeight);

  // Orbit ring behind the first letter, seen slightly from above and tilted.
  Vec2 centre{text.firstCentre.x - LogoWidth * 0.5f, LogoHeight * 0.5f - text.firstCentre.y};
  Vec2 radii{text.firstHalfWidth * 1.42f, text.firstHalfWidth * 0.4f};
  constexpr float Tilt = Radians(-14.0f);
  logo.Paint([&](Vec2 p) {
    float d = std::fabs(SdEllipse(Rotate(p - centre, -Tilt), {}, radii));
    float line = Coverage(d - 2.0f, 1.2f);
    float glow = 0.35f * std::exp(-d * d / (2.0f * 4.0f * 4.0f));
    return Hex(0xFFE3A6, std::max(line * 0.95f, glow));
  });

  // Glow and shadow from blurred copies of the lettering.
  Tint(logo, text.mask.Blurred(26.0f), Hex(0xFF6A48, 0.35f));
  Tint(logo, text.mask.Blurred(10.0f), Hex(0xFF8A4A, 0.55f));
  Tint(logo, text.mask.Blurred(3.0f), Hex(0x2A0A24, 0.5f), 0, 5);

  // Letters: gold at the top to coral at the bottom, with a lit upper edge.
  float span = text.bottom - text.top;
  for (int y = 0; y < LogoHeight; ++y) {
    float t = Clamp01((y + 0.5f - text.top) / span);
    Color fill = Mix3(Hex(0xFFE07A), Hex(0xFFAA55), Hex(0xFF5E5E), t);
    for (int x = 0; x < LogoWidth; ++x) {
      float a = text.mask.At(x, y).a;
      if (a <= 0.0f) continue;
      float above = y >= 3 ? text.mask.At(x, y - 3).a : 0.0f;
      float edge = Clamp01(a - above);
      logo.Over(x, y, Mix(fill, Hex(0xFFF8E0), 0.6f * edge), a);
    }
  }
  sink.Save("Branding/LogoTitle", logo);
}

}  // namespace orv::art
