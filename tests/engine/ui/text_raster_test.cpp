/*
 * Checks the step from a finished layout to RGBA pixels: glyph coverage, label and tag colours,
 * outlines, clipping and image size. Each case lays text out with Lay, passes the layout and a
 * style to RasterizeText, and examines the result pixel by pixel or through InkOf, taking the
 * fourth byte as alpha. FontLibrary is asked directly where a case needs to know which glyphs the
 * font has or how wide a stroke is in pixels.
 */
#include "engine/ui/text_raster.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/text_test_util.h"

namespace orv {
namespace {

using test::Lay;

// The starting bounds are reversed extremes, so the first inked pixel replaces all four. With no
// ink, count stays 0 and each minimum stays above its maximum.
struct Ink {
  int count = 0;  // pixels with any coverage
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Looks at columns x0 up to but not including x1; a negative x1 means the image's full width. Any
// alpha above zero counts, so faint antialiased edges are part of the bounds.
Ink InkOf(const Image& image, int x0 = 0, int x1 = -1) {
  Ink ink;
  if (x1 < 0) x1 = image.width;
  for (int y = 0; y < image.height; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (image.Pixel(x, y)[3] == 0) continue;
      ++ink.count;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  }
  return ink;
}

// Centring leaves a margin all round when the rect is larger than the text. The accent and outline
// cases need it, since ink past the rect's edge is clipped.
TextLayoutSettings Centred(int size) {
  TextLayoutSettings s;
  s.fontSize = size;
  s.alignment = TextAnchor::MiddleCenter;
  return s;
}

TEST(TextRasterTest, SpanishTextDrawsRealGlyphs) {
  const std::string text = "\xC2\xA1HOLA \xC3\x81 \xC3\x93 \xC2\xB7!";  // ¡HOLA Á Ó ·!
  const TextLayout layout = Lay(text, 300, 60, Centred(32));
  const Image image = RasterizeText(layout, TextRasterStyle{});
  ASSERT_EQ(image.width, 300);
  ASSERT_EQ(image.height, 60);
  const Ink ink = InkOf(image);
  EXPECT_GT(ink.count, 300);
  EXPECT_GE(ink.minY, 0);
  // The font has every one of these, so nothing falls back to a missing-glyph box.
  TTF_Font* font = FontLibrary::Default().Get(FontFace::Regular, 32);
  for (Uint32 ch : {0xA1u, 0xC1u, 0xD3u, 0xB7u, 0x2026u, 0xD1u, 0xBFu}) {
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << std::hex << ch;
    EXPECT_TRUE(TTF_GlyphIsProvided32(FontLibrary::Default().Get(FontFace::Bold, 32), ch))
        << std::hex << ch;
  }
  // Á reaches higher than A: its accent is drawn.
  const Image a = RasterizeText(Lay("A", 60, 60, Centred(32)), TextRasterStyle{});
  // Same rect, size and alignment as the plain A, so the accent alone can move the top of the ink.
  // Rows run downwards, which makes the higher glyph the one with the smaller minY.
  const Image aAcute = RasterizeText(Lay("\xC3\x81", 60, 60, Centred(32)), TextRasterStyle{});
  EXPECT_LT(InkOf(aAcute).minY, InkOf(a).minY);
}

TEST(TextRasterTest, LabelColourAndAlphaApplyToUntaggedText) {
  TextRasterStyle style;
  style.color = TextColor{0, 255, 0, 128};
  const Image image = RasterizeText(Lay("HOLA", 120, 40, Centred(24)), style);
  int maxAlpha = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      if (p[3] == 0) continue;
      maxAlpha = std::max<int>(maxAlpha, p[3]);
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[1], 255);  // straight alpha: the colour stays whole at the glyph edges
    }
  }
  // The label's alpha scales the coverage: a fully covered pixel has exactly 128 and edge pixels
  // have less.
  EXPECT_EQ(maxAlpha, 128);
}

TEST(TextRasterTest, ColourTagsColourTheirOwnGlyphs) {
  const TextLayout layout =
      Lay("<color=red>MM</color>WW<color=#0000FF80>MM</color>", 200, 40, Centred(24));
  ASSERT_EQ(layout.lines.size(), 1u);
  const std::vector<GlyphRun>& runs = layout.lines[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  TextRasterStyle style;
  // Reaches only the untagged "WW"; the tagged runs keep their own colour and alpha, with the 80
  // in #0000FF80 being hexadecimal for 128.
  style.color = TextColor{255, 255, 255, 255};
  const Image image = RasterizeText(layout, style);
  struct Span {
    int x0, x1;
    TextColor color;
  };
  const Span spans[] = {
      {runs[0].x, runs[0].x + runs[0].width, {255, 0, 0, 255}},
      {runs[1].x, runs[1].x + runs[1].width, {255, 255, 255, 255}},
      {runs[2].x, runs[2].x + runs[2].width, {0, 0, 255, 128}},
  };
  for (const Span& span : spans) {
    int inked = 0;
    int maxAlpha = 0;
    for (int y = 0; y < image.height; ++y) {
      // Skip a pixel at each side where a neighbour's antialiasing may reach.
      for (int x = span.x0 + 1; x < span.x1 - 1; ++x) {
        const std::uint8_t* p = image.Pixel(x, y);
        if (p[3] == 0) continue;
        ++inked;
        maxAlpha = std::max<int>(maxAlpha, p[3]);
        // The expected alpha is put in on both sides so that only red, green and blue are
        // compared; real alpha varies at the edges and is covered by the maximum below.
        EXPECT_EQ((TextColor{p[0], p[1], p[2], span.color.a}), span.color) << x << "," << y;
      }
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(maxAlpha, span.color.a);
  }
}

TEST(TextRasterTest, OutlineWidensTheInkBehindTheFill) {
  const TextLayout layout = Lay("<b>\xC3\x81REA</b>", 300, 100, Centred(64));
  TextRasterStyle plain;
  TextRasterStyle outlined;
  outlined.outlineWidth = 0.25f;
  outlined.outlineColor = TextColor{0, 0, 0, 200};
  const Image fill = RasterizeText(layout, plain);
  const Image rim = RasterizeText(layout, outlined);
  const Ink a = InkOf(fill);
  const Ink b = InkOf(rim);
  const int stroke = FontLibrary::OutlinePixels(0.25f, 64);
  EXPECT_GE(stroke, 2);
  EXPECT_GT(b.count, a.count);
  // The stroke grows the ink evenly on every side.
  EXPECT_EQ(a.minX - b.minX, stroke);
  EXPECT_EQ(b.maxX - a.maxX, stroke);
  EXPECT_EQ(a.minY - b.minY, stroke);
  EXPECT_EQ(b.maxY - a.maxY, stroke);
  // The fill stays on top: where the plain text is solid white, so is the outlined one.
  int dark = 0;
  for (int y = 0; y < fill.height; ++y) {
    for (int x = 0; x < fill.width; ++x) {
      const std::uint8_t* f = fill.Pixel(x, y);
      const std::uint8_t* r = rim.Pixel(x, y);
      // Pixels the fill covers only partly are left to neither check, because there the white fill
      // and the black rim blend.
      if (f[3] == 255) {
        EXPECT_EQ(r[0], 255) << x << "," << y;
      }
      if (f[3] == 0 && r[3] > 0) {
        ++dark;
        EXPECT_EQ(r[0], 0);
        // Outside the fill only the rim shows, so its alpha cannot exceed the 200 of the outline
        // colour.
        EXPECT_LE(r[3], 200);
      }
    }
  }
  EXPECT_GT(dark, 100);
}

// Both overflow modes let the layout run past the 50 x 20 rect, but the image keeps the rect's
// size and the excess is cut off.
TEST(TextRasterTest, RenderingIsDeterministicAndClipsToTheRect) {
  TextRasterStyle style;
  style.outlineWidth = 0.5f;
  TextLayoutSettings s = Centred(40);
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  s.verticalOverflow = VerticalOverflow::Overflow;
  const TextLayout layout = Lay("overflowing text\nsecond line", 50, 20, s);
  const Image first = RasterizeText(layout, style);
  const Image second = RasterizeText(layout, style);
  EXPECT_EQ(first.width, 50);
  EXPECT_EQ(first.height, 20);
  EXPECT_EQ(first.rgba, second.rgba);
  // Without some ink, two blank images would pass the comparison above.
  EXPECT_GT(InkOf(first).count, 0);
}

// Sizes round to the nearest pixel, 30.4 to 30 and 10.6 to 11, and a zero or negative side gives
// an empty image.
TEST(TextRasterTest, EmptyLayoutsGiveABlankImageOfTheRect) {
  const Image image = RasterizeText(Lay("", 30.4f, 10.6f, TextLayoutSettings{}), TextRasterStyle{});
  EXPECT_EQ(image.width, 30);
  EXPECT_EQ(image.height, 11);
  EXPECT_EQ(InkOf(image).count, 0);
  EXPECT_TRUE(RasterizeText(Lay("x", 0, -5, TextLayoutSettings{}), TextRasterStyle{}).Empty());
}

}  // namespace
}  // namespace orv
