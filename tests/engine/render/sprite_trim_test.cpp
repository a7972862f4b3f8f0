// Pictures drawn only where they can show: a hollow picture as the rects of its cover, a rotated
// one as the rect around its cover, an empty one (or a faint one drawn faintly) not at all;
// through the headless GL renderer the trimmed drawing matches the whole quads (flipped, scaled,
// rotated, from an atlas whose neighbouring texels bleed into the rect's edge, a glow drawn
// faintly without its faintest texels) but for rounding of a level. A picture opaque about its
// centre hides what lies beneath it: the draws below are cut around it or left out, and the
// frame is the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/sprite_cover.h"
#include "engine/core/log.h"
#include "engine/render/sdl_render_backend.h"
#include "render_test_support.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

constexpr int RingSize = 128;

// A hard-edged ring, opaque between radii 48 and 60, and a square near one corner (so flips
// matter), nothing elsewhere; colours vary across it.
void PaintRing(Image& page, int ox, int oy) {
  for (int y = 0; y < RingSize; ++y)
    for (int x = 0; x < RingSize; ++x) {
      const float d = std::hypot(x + 0.5f - RingSize / 2.0f, y + 0.5f - RingSize / 2.0f);
      std::uint8_t* p = page.Pixel(ox + x, oy + y);
      p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 2), p[2] = 90;
      const bool square = x >= 6 && x < 20 && y >= 100 && y < 112;
      p[3] = (d >= 48 && d <= 60) || square ? 255 : 0;
    }
}

std::shared_ptr<Sprite> RingSprite(float ppu = 12.8f) {
  Image img = Image::Blank(RingSize, RingSize);
  PaintRing(img, 0, 0);
  return Sprite::FromImage(std::move(img), ppu);
}

// A planet: opaque within radius 50 of its centre, its edge fading over two texels, nothing
// beyond; colours vary across it.
std::shared_ptr<Sprite> DiscSprite(float ppu = 12.8f) {
  Image img = Image::Blank(RingSize, RingSize);
  for (int y = 0; y < RingSize; ++y)
    for (int x = 0; x < RingSize; ++x) {
      const float d = std::hypot(x + 0.5f - RingSize / 2.0f, y + 0.5f - RingSize / 2.0f);
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(255 - x), p[1] = 120, p[2] = static_cast<std::uint8_t>(y);
      p[3] = static_cast<std::uint8_t>(std::clamp(std::lround((52 - d) * 127.5f), 0l, 255l));
    }
  return Sprite::FromImage(std::move(img), ppu);
}

// Screen pixels the last frame's triangles cover, by the red tag of their colour.
double Covered(const NullRenderBackend& b, int tag) {
  double area = 0;
  for (const auto& call : b.drawCalls()) {
    const RenderVertex* v = b.vertices().data() + call.firstVertex;
    for (std::size_t i = 0; i + 2 < call.indexCount; i += 3) {
      const RenderVertex& p = v[b.indices()[call.firstIndex + i]];
      const RenderVertex& q = v[b.indices()[call.firstIndex + i + 1]];
      const RenderVertex& r = v[b.indices()[call.firstIndex + i + 2]];
      if (p.r != tag) continue;
      area += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
  }
  return area;
}

TEST(SpriteTrim, AnOpaqueDiscHidesTheDrawsBeneathIt) {
  RenderFixture f(800, 800);
  MakeMainCamera();  // 80 pixels a unit
  const Color below = Color(10 / 255.0f, 1, 1, 1), inside = Color(20 / 255.0f, 1, 1, 1),
              above = Color(30 / 255.0f, 1, 1, 1);
  MakeSpriteObject("Back", SolidSprite(800, 800, 255, 255, 255, 80), {0, 0, 0}, -5, below);
  // Turned pieces: one near the disc's centre, one far out.
  SpriteRenderer* hidden =
      MakeSpriteObject("In", SolidSprite(40, 40, 255, 255, 255, 80), {0.3f, 0.2f, 0}, -2, inside);
  hidden->transform()->SetLocalRotation(30);
  SpriteRenderer* out =
      MakeSpriteObject("Out", SolidSprite(40, 40, 255, 255, 255, 80), {4.3f, 0, 0}, -2, inside);
  out->transform()->SetLocalRotation(30);
  MakeSpriteObject("Over", SolidSprite(80, 80, 255, 255, 255, 80), {0, 0, 0}, 9, above);
  SpriteRenderer* planet = MakeSpriteObject("Planet", DiscSprite(), {0.5f, -0.5f, 0}, 3);
  planet->transform()->SetLocalScale({3, 3, 1});  // radius 50 texels: 11.7 units, 937 pixels
  planet->transform()->SetLocalRotation(17);
  f.Frame();
  const double screen = 800.0 * 800.0;
  EXPECT_LT(Covered(f.backend, 10), 0.1 * screen);
  EXPECT_EQ(Covered(f.backend, 20), 0);
  EXPECT_NEAR(Covered(f.backend, 30), 80.0 * 80.0, 1);  // above it: whole

  // Smaller, it cuts a hole of nearly nine tenths of its disc out of the background.
  planet->transform()->SetLocalScale({0.8f, 0.8f, 1});  // 250 pixels
  f.Frame();
  const double disc = 3.14159 * 250 * 250;
  EXPECT_LT(Covered(f.backend, 10), screen - 0.8 * disc);
  EXPECT_GT(Covered(f.backend, 10), screen - disc);
  EXPECT_NEAR(Covered(f.backend, 20), 40.0 * 40.0, 1);  // only the piece reaching out

  // Not at full alpha, it hides nothing.
  planet->color.a = 0.99f;
  f.Frame();
  EXPECT_NEAR(Covered(f.backend, 10), screen, 1);
  EXPECT_NEAR(Covered(f.backend, 20), 2 * 40.0 * 40.0, 1);
}

TEST(SpriteTrim, HollowPicturesDrawTheirCoverAndEmptyOnesNothing) {
  RenderFixture f(800, 800);
  MakeMainCamera();
  auto ring = RingSprite();
  SpriteRenderer* r = MakeSpriteObject("Ring", ring, {0, 0, 0});
  f.Frame();  // decodes the picture and finds its cover
  ASSERT_NE(ring->cover(), nullptr);
  f.Frame();
  const std::size_t rects = ring->cover()->rects.size();
  EXPECT_GT(rects, 4u);
  EXPECT_EQ(f.backend.TriangleCount(), rects * 2);

  r->transform()->SetLocalRotation(30);  // no T-junctions off the axes: the one rect around it
  f.Frame();
  EXPECT_EQ(f.backend.TriangleCount(), 2u);

  r->transform()->SetLocalRotation(0);
  r->transform()->SetLocalScale({0.02f, 0.02f, 1});  // too small to be worth more triangles
  f.Frame();
  EXPECT_EQ(f.backend.TriangleCount(), 2u);

  f.system.SetTrimming(false);
  r->transform()->SetLocalScale({1, 1, 1});
  f.Frame();
  EXPECT_EQ(f.backend.TriangleCount(), 2u);
  f.system.SetTrimming(true);

  // Alpha 4 at most: nothing shows when drawn at colour alpha 31 / 255, something at 32.
  Image faint = Image::Blank(64, 64);
  for (int i = 0; i < 64 * 64; ++i) faint.rgba[static_cast<std::size_t>(i) * 4 + 3] = 4;
  r->sprite = Sprite::FromImage(std::move(faint));
  r->color = Color{1, 1, 1, 31 / 255.0f};
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.backend.TriangleCount(), 0u);
  r->color = Color{1, 1, 1, 32 / 255.0f};
  f.Frame();
  EXPECT_EQ(f.backend.TriangleCount(), 2u);

  r->sprite = Sprite::FromImage(Image::Blank(64, 64));  // nothing visible
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.backend.TriangleCount(), 0u);
}

class SpriteTrimPixels : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("orv-trim-" + std::to_string(::getpid()));
  std::unique_ptr<SdlRenderBackend> gl;
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;

  void SetUp() override {
    gl = SdlRenderBackend::Create({.headless = true, .width = 800, .height = 800});
    if (!gl || gl->software()) GTEST_SKIP() << "no headless GL renderer";
    engine = std::make_unique<Engine>();
    render = &InstallRenderSystem(*engine, *gl);
    MakeMainCamera()->backgroundColor = Color{0.2f, 0.3f, 0.4f, 1};
  }
  void TearDown() override {
    engine.reset();
    gl.reset();
    fs::remove_all(root);
  }
  // The ring as a rect of an atlas whose neighbouring columns are opaque right up to the rect.
  std::shared_ptr<Sprite> AtlasRing() {
    fs::create_directories(root / "Atlas");
    Image page = Image::Blank(RingSize + 8, RingSize + 2);
    PaintRing(page, 4, 1);
    for (int y = 0; y < page.height; ++y)
      for (int x : {3, RingSize + 4}) page.Pixel(x, y)[0] = 255, page.Pixel(x, y)[3] = 255;
    EXPECT_TRUE(SavePng(root / "Atlas" / "Page.png", page));
    EXPECT_TRUE(SavePng(root / "Ring.png", Image::Blank(RingSize, RingSize)));
    std::ofstream(root / "Ring.meta.json")
        << R"({"pixelsPerUnit": 12.8, "atlas": "Atlas/Page", "rect": [4, 1, 128, 128]})";
    return Sprite::LoadFile(root / "Ring.png", 0);
  }
};

TEST_F(SpriteTrimPixels, TrimmedDrawingMatchesTheWholeQuads) {
  auto own = RingSprite();
  auto atlas = AtlasRing();
  ASSERT_NE(atlas, nullptr);
  ASSERT_NE(&atlas->texturePage(), atlas.get());
  SpriteRenderer* a = MakeSpriteObject("Own", own, {-1.3f, 0.7f, 0}, 0, Color{1, 1, 1, 0.6f});
  SpriteRenderer* b = MakeSpriteObject("Atlas", atlas, {1.1f, -0.9f, 0}, 1);
  // A glow fading to its edge drawn faintly, where its faintest texels add nothing.
  Image glow = Image::Blank(RingSize, RingSize);
  for (int y = 0; y < RingSize; ++y)
    for (int x = 0; x < RingSize; ++x) {
      const float d = std::hypot(x + 0.5f - RingSize / 2.0f, y + 0.5f - RingSize / 2.0f) / 60;
      std::uint8_t* p = glow.Pixel(x, y);
      p[0] = 255, p[1] = 230, p[2] = static_cast<std::uint8_t>(x * 2);
      p[3] = d < 1 ? static_cast<std::uint8_t>(std::lround(255 * (1 - d) * (1 - d))) : 0;
    }
  SpriteRenderer* faint = MakeSpriteObject("Glow", Sprite::FromImage(std::move(glow), 6.4f),
                                           {0.4f, 0.2f, 0}, 2, Color{1, 1, 1, 31 / 255.0f});
  struct Case {
    const char* name;
    bool flipX, flipY;
    float rotation, scale;
  };
  const Case cases[] = {
      {"plain", false, false, 0, 1},        {"flipped x", true, false, 0, 0.93f},
      {"flipped y", false, true, 0, 1.37f}, {"both flipped", true, true, 0, 0.61f},
      {"rotated", false, false, 23, 1.1f},  {"rotated, flipped", true, false, -71, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (SpriteRenderer* r : {a, b, faint}) {
      r->flipX = c.flipX;
      r->flipY = c.flipY;
      r->transform()->SetLocalRotation(c.rotation);
      r->transform()->SetLocalScale({c.scale, c.scale, 1});
    }
    engine->Frame(1.0 / 60);  // covers found on the first frame
    Image trimmed, whole;
    ASSERT_TRUE(render->Capture(trimmed));
    render->SetTrimming(false);
    ASSERT_TRUE(render->Capture(whole));
    render->SetTrimming(true);
    ASSERT_EQ(trimmed.rgba.size(), whole.rgba.size());
    std::size_t differing = 0, drawn = 0;
    int largest = 0;
    for (std::size_t i = 0; i < whole.rgba.size(); i += 4) {
      int d = 0;
      for (std::size_t k = 0; k < 4; ++k)
        d = std::max(d, std::abs(trimmed.rgba[i + k] - whole.rgba[i + k]));
      differing += d > 0 ? 1 : 0;
      largest = std::max(largest, d);
      drawn += whole.rgba[i + 2] != 102 ? 1 : 0;  // not the clear colour
    }
    EXPECT_LE(largest, 1);
    EXPECT_LE(differing, whole.rgba.size() / 4 / 1000);
    EXPECT_GT(drawn, 80000u);  // the rings and the atlas's bleeding edges are on screen
  }
}

// Through GL: a background and pieces beneath a spinning opaque disc come out the same cut
// around it as drawn whole, but for rounding of a level on a few pixels.
TEST_F(SpriteTrimPixels, DrawsCutAroundAnOpaqueDiscMatchTheWholeQuads) {
  Image back = Image::Blank(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      std::uint8_t* p = back.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 60;
      p[3] = 255;
    }
  MakeSpriteObject("Back", Sprite::FromImage(std::move(back), 18), {0.1f, 0, 0}, -5,
                   Color{1, 1, 1, 0.7f});
  MakeSpriteObject("Ring", RingSprite(), {0.6f, 0.3f, 0}, -3, Color{1, 1, 1, 0.8f});
  SpriteRenderer* planet = MakeSpriteObject("Planet", DiscSprite(), {0.4f, -0.3f, 0}, 3);
  for (float turn : {0.0f, 17.0f, 200.0f}) {
    SCOPED_TRACE(turn);
    planet->transform()->SetLocalRotation(turn);
    planet->transform()->SetLocalScale(glm::vec3(0.8f + turn / 200));
    engine->Frame(1.0 / 60);
    Image cut, whole;
    ASSERT_TRUE(render->Capture(cut));
    render->SetTrimming(false);
    ASSERT_TRUE(render->Capture(whole));
    render->SetTrimming(true);
    ASSERT_EQ(cut.rgba.size(), whole.rgba.size());
    std::size_t differing = 0;
    int largest = 0;
    for (std::size_t i = 0; i < whole.rgba.size(); i += 4) {
      int d = 0;
      for (std::size_t k = 0; k < 4; ++k)
        d = std::max(d, std::abs(cut.rgba[i + k] - whole.rgba[i + k]));
      differing += d > 0 ? 1 : 0;
      largest = std::max(largest, d);
    }
    EXPECT_LE(largest, 1);
    EXPECT_LE(differing, whole.rgba.size() / 4 / 1000);
  }
}

}  // namespace
}  // namespace orv::test
