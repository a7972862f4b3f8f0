// Debug sheets: each slice look rotated six times into a full circle over the board disc,
// resampled bilinearly the way the renderer draws rotated sprites.
#include <stb_image_write.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "areas.h"
#include "art.h"
#include "board_art.h"
#include "slice_art.h"

namespace orv::art {

namespace {

constexpr int Cell = 300;

// Draws `src` centred at `centre` (pixel space), rotated counter-clockwise and scaled.
void DrawRotated(Canvas& dst, const Canvas& src, Vec2 centre, float radians, float scale) {
  float halfW = src.Width() * 0.5f;
  float halfH = src.Height() * 0.5f;
  for (int y = 0; y < dst.Height(); ++y) {
    for (int x = 0; x < dst.Width(); ++x) {
      // Destination offset in y-up terms, taken back into the unrotated sprite.
      Vec2 d{(x + 0.5f - centre.x) / scale, (centre.y - (y + 0.5f)) / scale};
      if (std::fabs(d.x) > halfW + 2 || std::fabs(d.y) > halfH + 2) continue;
      Vec2 s = Rotate(d, -radians);
      Color c = src.Sample(halfW + s.x, halfH - s.y);
      if (c.a <= 0.0f) continue;
      Color& out = const_cast<Color&>(dst.At(x, y));
      float keep = 1.0f - c.a;
      out = {c.r + out.r * keep, c.g + out.g * keep, c.b + out.b * keep, c.a + out.a * keep};
    }
  }
}

void Assemble(Canvas& sheet, const Canvas& slice, Vec2 centre, float scale) {
  static const Canvas base = DrawCircleBase();
  static const Canvas stroke = DrawCircleStroke();
  DrawRotated(sheet, base, centre, 0.0f, scale);
  for (int k = 0; k < 6; ++k) DrawRotated(sheet, slice, centre, Radians(60.0f * k), scale);
  DrawRotated(sheet, stroke, centre, 0.0f, scale);
}

void Write(const Canvas& c, const std::filesystem::path& png) {
  std::vector<uint8_t> px = ToRgba8(c);
  if (!stbi_write_png(png.c_str(), c.Width(), c.Height(), 4, px.data(), c.Width() * 4)) {
    throw std::runtime_error("cannot write " + png.string());
  }
}

}  // namespace

void WriteSliceSheet(const std::filesystem::path& png) {
  std::vector<SliceLook> looks = SkinLooks();
  for (const AreaArt& area : Areas()) looks.push_back(area.slice);
  constexpr int Columns = 5;
  int rows = static_cast<int>((looks.size() + Columns - 1) / Columns);
  Canvas sheet(Columns * Cell, rows * Cell);
  sheet.Paint([](Vec2) { return Hex(0x0A0E24); });
  for (size_t i = 0; i < looks.size(); ++i) {
    Vec2 centre{(i % Columns + 0.5f) * Cell, (i / Columns + 0.5f) * Cell};
    Assemble(sheet, DrawSlice(looks[i]), centre, 1.0f);
  }
  Write(sheet, png);

  // The default look at 4x around the centre, where the seams meet.
  Canvas zoom(800, 800);
  zoom.Paint([](Vec2) { return Hex(0x0A0E24); });
  Assemble(zoom, DrawSlice(DefaultSliceLook()), {400.0f, 400.0f + 60.0f * 4.0f}, 4.0f);
  std::filesystem::path zoomPng = png;
  zoomPng.replace_filename(png.stem().string() + "_zoom.png");
  Write(zoom, zoomPng);
}

}  // namespace orv::art
