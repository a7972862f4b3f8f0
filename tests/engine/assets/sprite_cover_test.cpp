// Sprite covers: every texel with alpha above 0 is covered with a one-texel margin (all that
// linear filtering can read), rects stay disjoint and inside the picture, and hollow or sparse
// pictures leave out most of their square.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/assets/sprite_cover.h"

namespace orv::test {
namespace {

Image Picture(int w, int h, const std::function<std::uint8_t(int, int)>& alpha) {
  Image img = Image::Blank(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = p[1] = p[2] = 200;
      p[3] = alpha(x, y);
    }
  return img;
}

bool Inside(const SpriteCover& cover, int x, int y) {
  for (const TexelRect& r : cover.rects)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

// The cover of the w × h rect at (ox, oy) of `page` keeps every texel within one of a visible
// page texel (the rect's own and its neighbours just outside), with disjoint rects in bounds.
void ExpectSound(const Image& page, const SpriteCover& cover, int ox, int oy, int w, int h) {
  ASSERT_EQ(cover.width, w);
  ASSERT_EQ(cover.height, h);
  for (std::size_t i = 0; i < cover.rects.size(); ++i) {
    const TexelRect& a = cover.rects[i];
    ASSERT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= w && a.y1 <= h && a.area() > 0);
    for (std::size_t j = i + 1; j < cover.rects.size(); ++j) {
      const TexelRect& b = cover.rects[j];
      EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
          << "rects " << i << " and " << j << " overlap";
    }
  }
  const TexelRect& f = cover.faintBounds;
  for (int y = -1; y <= h; ++y)
    for (int x = -1; x <= w; ++x) {
      const int px = ox + x, py = oy + y;
      if (px < 0 || py < 0 || px >= page.width || py >= page.height) continue;
      const int alpha = page.Pixel(px, py)[3];
      if (alpha == 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int cx = x + dx, cy = y + dy;
          if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
          ASSERT_TRUE(Inside(cover, cx, cy))
              << "texel " << cx << "," << cy << " next to visible " << x << "," << y;
          if (alpha > FaintAlpha) {
            ASSERT_TRUE(cx >= f.x0 && cx < f.x1 && cy >= f.y0 && cy < f.y1)
                << "texel " << cx << "," << cy << " next to " << x << "," << y << " at " << alpha;
          }
        }
    }
}

TEST(SpriteCover, CoversEveryVisibleTexelWithItsMarginAndLeavesOutTheEmptyParts) {
  auto ring = [](int size, float inner, float outer) {
    return [=](int x, int y) -> std::uint8_t {
      const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
      return d >= inner && d <= outer ? 90 : 0;
    };
  };
  struct Case {
    std::string name;
    Image image;
    double maxShare;  // of the square the cover may keep
  };
  const Case cases[] = {
      {"hollow ring", Picture(256, 256, ring(256, 100, 120)), 0.45},
      {"thin ring", Picture(128, 128, ring(128, 60, 62)), 0.45},
      {"disc", Picture(200, 200, ring(200, 0, 100)), 0.9},
      {"glow with empty border", Picture(128, 128, ring(128, 0, 58)), 0.9},
      {"two dots far apart",
       Picture(300, 40,
               [](int x, int y) -> std::uint8_t {
                 return (x == 3 && y == 5) || (x == 290 && y == 39) ? 1 : 0;
               }),
       0.05},
      {"odd size, last column",
       Picture(37, 13, [](int x, int) -> std::uint8_t { return x == 36 ? 255 : 0; }), 0.3},
      {"opaque", Picture(64, 48, [](int, int) -> std::uint8_t { return 255; }), 1.0},
      {"glow fading to the edge",
       Picture(128, 128,
               [](int x, int y) -> std::uint8_t {
                 const float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 60;
                 return d < 1 ? static_cast<std::uint8_t>(std::lround(255 * (1 - d) * (1 - d))) : 0;
               }),
       0.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteCover cover = CoverOf(c.image);
    ExpectSound(c.image, cover, 0, 0, c.image.width, c.image.height);
    EXPECT_FALSE(cover.empty());
    EXPECT_LE(cover.area(), c.maxShare * c.image.width * c.image.height);
    EXPECT_LE(cover.rects.size(), 40u);
  }
  const SpriteCover opaque = CoverOf(cases[6].image);
  ASSERT_EQ(opaque.rects.size(), 1u);
  EXPECT_EQ(opaque.bounds.area(), 64 * 48);
  EXPECT_EQ(opaque.faintBounds.area(), 64 * 48);
  // Faint texels at the edge of a glow: drawn faintly it keeps a smaller rect.
  const SpriteCover glow = CoverOf(cases[7].image);
  EXPECT_LT(glow.faintBounds.area(), glow.bounds.area() * 0.9);
  EXPECT_EQ(CoverOf(cases[4].image).faintBounds.area(), 0);  // two dots of alpha 1

  EXPECT_TRUE(CoverOf(Picture(50, 20, [](int, int) -> std::uint8_t { return 0; })).empty());
  EXPECT_TRUE(CoverOf(Image{}).empty());
}

TEST(SpriteCover, AnAtlasRectCountsItsNeighboursJustOutside) {
  // A 20 × 20 rect at (10, 10) of a page, empty itself; visible texels touch it from outside.
  Image page = Picture(40, 40, [](int x, int y) -> std::uint8_t {
    if (x == 9 && y == 15) return 255;   // left of the rect
    if (x == 30 && y == 29) return 255;  // right of its last column, in its last row
    if (x == 20 && y == 31) return 255;  // two rows below: out of reach
    return 0;
  });
  const AlphaMask mask(page);
  const SpriteCover cover = CoverOf(mask, 10, 10, 20, 20);
  ExpectSound(page, cover, 10, 10, 20, 20);
  EXPECT_TRUE(Inside(cover, 0, 5));
  EXPECT_TRUE(Inside(cover, 19, 19));
  EXPECT_FALSE(Inside(cover, 10, 19));
  EXPECT_LT(cover.area(), 40);

  EXPECT_TRUE(CoverOf(mask, 0, 0, 8, 8).empty());
}

TEST(SpriteCover, FoundWhileThePixelsAreAtHandAndRenewedWhenTheyChange) {
  auto sprite = Sprite::FromImage(
      Picture(64, 64, [](int x, int y) -> std::uint8_t { return x < 8 && y < 8 ? 255 : 0; }));
  const SpriteCover* first = sprite->cover();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bounds.x1, 9);
  EXPECT_EQ(first->bounds.y1, 9);

  sprite->image.Pixel(63, 63)[3] = 10;
  sprite->MarkPixelsChanged();
  const SpriteCover* second = sprite->cover();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->bounds.x1, 64);
  EXPECT_EQ(second->bounds.y1, 64);
}

// The solid radius: about the centre every bilinear sample (its texels within 1.5 of it) is of
// alpha 255; a picture clear at its centre, or opaque only up to its edge, has the radius the
// nearest non-opaque texel (or the edge) allows.
TEST(SpriteCover, SolidRadiusStopsShortOfTheNearestTexelThatIsNotOpaque) {
  const auto disc = [](float r, std::uint8_t inside) {
    return [r, inside](int x, int y) -> std::uint8_t {
      return std::hypot(x + 0.5f - 32, y + 0.5f - 32) < r ? inside : 0;
    };
  };
  struct Case {
    const char* name;
    std::function<std::uint8_t(int, int)> alpha;
    float lo, hi;
  } cases[] = {
      {"opaque disc of radius 20", disc(20, 255), 18.0f, 18.6f},
      {"nearly opaque disc", disc(20, 254), 0, 0},
      {"ring clear at its centre",
       [](int x, int y) -> std::uint8_t {
         const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
         return d > 8 && d < 20 ? 255 : 0;
       },
       0, 0},
      {"one clear texel near the centre",
       [](int x, int y) -> std::uint8_t { return x == 36 && y == 32 ? 0 : 255; }, 2.0f, 3.1f},
      {"opaque to its edges", [](int, int) -> std::uint8_t { return 255; }, 30.5f, 30.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteCover cover = CoverOf(Picture(64, 64, c.alpha));
    EXPECT_GE(cover.solidRadius, c.lo);
    EXPECT_LE(cover.solidRadius, c.hi);
  }
}

}  // namespace
}  // namespace orv::test
