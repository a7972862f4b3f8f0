// The real SDL backend, headless (offscreen video driver): what is drawn is what reads back.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/render/frame_batcher.h"
#include "engine/render/sdl_render_backend.h"
#include "render_test_support.h"
#include "tests/support/trimmed_picture.h"

namespace orv::test {
namespace {

// 90 × 160 pixels with an orthographic size of 5: 16 pixels a world unit, centre (45, 80).
class SdlHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = SdlRenderBackend::Create({.headless = true, .width = 90, .height = 160});
    ASSERT_NE(backend, nullptr);
    std::cout << "[ renderer ] " << backend->Name() << (backend->software() ? " (software)" : "")
              << "\n";
    system = &InstallRenderSystem(engine, *backend);
    camera = MakeMainCamera(5, {0, 0, -10});
    camera->backgroundColor = {0, 0, 0, 1};
  }
  // Pixel at (x, y) in engine pixels (origin bottom left) of a fresh capture.
  glm::ivec4 At(int x, int y) {
    if (shot.Empty()) {
      EXPECT_TRUE(system->Capture(shot));
    }
    const std::uint8_t* p = shot.Pixel(x, shot.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }
  void Redraw() {
    shot = Image{};
    engine.Frame(1.0 / 60.0);
  }

  // The backend outlives the engine, whose render system draws through it.
  std::unique_ptr<SdlRenderBackend> backend;
  Engine engine;
  RenderSystem* system = nullptr;
  Camera* camera = nullptr;
  Image shot;
};

// 16 × 16 pixels at 16 per unit: red on its top half, blue on its bottom half.
std::shared_ptr<Sprite> TwoToneSprite() {
  Image img = Image::Blank(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = y < 8 ? 255 : 0;
      p[2] = y < 8 ? 0 : 255;
      p[3] = 255;
    }
  return Sprite::FromImage(std::move(img), 16);
}

TEST_F(SdlHeadless, DrawsSpritesWhereTheCameraPutsThemUprightTintedAndSorted) {
  SpriteRenderer* two = MakeSpriteObject("Two", TwoToneSprite(), {0, 0, 0});  // x 37..53, y 72..88
  // White tinted green, one unit to the right by half, on top.
  MakeSpriteObject("Green", SolidSprite(16, 16, 255, 255, 255, 16), {0.5f, 0, 0}, 1, {0, 1, 0, 1});
  // Yellow below everything: hidden where the others cover it.
  MakeSpriteObject("Under", SolidSprite(16, 16, 255, 255, 0, 16), {0, 0, 0}, -1);
  Redraw();
  EXPECT_EQ(At(5, 5), glm::ivec4(0, 0, 0, 255));      // background
  EXPECT_EQ(At(40, 84), glm::ivec4(255, 0, 0, 255));  // top half: red
  EXPECT_EQ(At(40, 76), glm::ivec4(0, 0, 255, 255));  // bottom half: blue
  EXPECT_EQ(At(50, 84), glm::ivec4(0, 255, 0, 255));  // under the green sprite
  EXPECT_EQ(At(58, 76), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(At(64, 80), glm::ivec4(0, 0, 0, 255));  // past the green sprite

  // Raising the two-tone sprite's order puts it over the green one.
  two->sortingOrder = 2;
  Redraw();
  EXPECT_EQ(At(50, 84), glm::ivec4(255, 0, 0, 255));

  // flipY swaps the halves; a quarter turn counter-clockwise moves the top to the left.
  two->flipY = true;
  Redraw();
  EXPECT_EQ(At(40, 84), glm::ivec4(0, 0, 255, 255));
  two->flipY = false;
  two->transform()->SetLocalRotation(90);
  Redraw();
  EXPECT_EQ(At(40, 80), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(At(48, 80), glm::ivec4(0, 0, 255, 255));
}

TEST_F(SdlHeadless, BlendsTranslucentSpritesOverTheBackground) {
  camera->backgroundColor = {0, 0, 1, 1};
  MakeSpriteObject("Half", SolidSprite(16, 16, 255, 255, 255, 16), {0, 0, 0}, 0, {1, 1, 1, 0.5f});
  Redraw();
  const glm::ivec4 p = At(45, 80);
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.g, 128, 2);
  EXPECT_EQ(p.b, 255);
  EXPECT_EQ(At(2, 2), glm::ivec4(0, 0, 255, 255));
}

TEST_F(SdlHeadless, ResizeKeepsScreenInStepAndScreenshotsArePngsOfTheFrame) {
  backend->Resize(120, 200);
  EXPECT_EQ(backend->OutputSize(), glm::ivec2(120, 200));
  EXPECT_EQ(Screen::width(), 120);
  EXPECT_EQ(Screen::height(), 200);
  // 20 pixels a unit now; the sprite is 1.25 units at 16 pixels per unit → 25 pixels wide.
  MakeSpriteObject("Red", SolidSprite(20, 20, 255, 0, 0, 16), {0, 0, 0});
  Redraw();
  EXPECT_EQ(At(60, 100), glm::ivec4(255, 0, 0, 255));
  EXPECT_EQ(shot.width, 120);
  EXPECT_EQ(shot.height, 200);
  EXPECT_EQ(At(60 + 14, 100), glm::ivec4(0, 0, 0, 255));

  const auto file = std::filesystem::temp_directory_path() / "orv_render_test_shot.png";
  ASSERT_TRUE(system->SaveScreenshot(file));
  Image loaded;
  std::string error;
  ASSERT_TRUE(DecodePng(file, loaded, error)) << error;
  std::filesystem::remove(file);
  EXPECT_EQ(loaded.width, 120);
  EXPECT_EQ(loaded.height, 200);
  EXPECT_EQ(loaded.Pixel(60, 100)[0], 255);
  EXPECT_EQ(loaded.Pixel(2, 2)[0], 0);
}

TEST_F(SdlHeadless, TexturesAreCachedByKeyAndReleased) {
  auto sprite = SolidSprite(4, 4, 255, 0, 0, 16);
  const TextureId id = backend->TextureFor(sprite->textureKey(), sprite->image);
  EXPECT_NE(id, NoTexture);
  EXPECT_EQ(backend->TextureFor(sprite->textureKey(), sprite->image), id);
  EXPECT_EQ(backend->TextureFor(12345678, Image{}), NoTexture);  // nothing to upload
  const std::size_t count = backend->TextureCount();
  backend->ReleaseTexture(sprite->textureKey());
  EXPECT_EQ(backend->TextureCount(), count - 1);
}

// A picture nobody draws is dropped: a large one (a background left behind) after two
// seconds, a small one after ten; one still drawn stays.
TEST_F(SdlHeadless, UnusedTexturesAreDroppedLargeOnesSooner) {
  auto large = SolidSprite(512, 512, 0, 255, 0, 16);
  auto small = SolidSprite(4, 4, 255, 0, 0, 16);
  auto drawn = SolidSprite(4, 4, 0, 0, 255, 16);
  MakeSpriteObject("Drawn", drawn, {0, 0, 0});
  TextureId id = NoTexture;
  backend->TextureFor(large->textureKey(), large->image);
  backend->TextureFor(small->textureKey(), small->image);
  for (int i = 0; i < 200; ++i) Redraw();
  EXPECT_FALSE(backend->FindTexture(large->textureKey(), id));
  EXPECT_TRUE(backend->FindTexture(small->textureKey(), id));  // which counts as a use
  for (int i = 0; i < 700; ++i) Redraw();
  EXPECT_FALSE(backend->FindTexture(small->textureKey(), id));
  EXPECT_TRUE(backend->FindTexture(drawn->textureKey(), id));
}

// A sprite drawn from an atlas (placed with its edges repeated 2 px around it, as the content
// generator does) comes out as drawn from its own file: filtering at its edges reads the repeated
// pixels just as it reads clamped ones of a texture of its own. The atlas, large, stays while
// only its sprites are drawn.
TEST_F(SdlHeadless, AnAtlasSpriteDrawsLikeItsOwnFileAndKeepsTheAtlas) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orv-atlas-gl-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Atlas");
  Image own = Image::Blank(12, 10);
  for (int y = 0; y < own.height; ++y)
    for (int x = 0; x < own.width; ++x) {
      std::uint8_t* p = own.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x * 21), p[1] = static_cast<std::uint8_t>(y * 25);
      p[2] = static_cast<std::uint8_t>((x * y * 7) % 256), p[3] = (x + y) % 3 ? 255 : 128;
    }
  Image atlas = Image::Blank(1024, 512);  // 2 MB: a large texture
  const int ax = 301, ay = 77;
  for (int y = -2; y < own.height + 2; ++y)
    for (int x = -2; x < own.width + 2; ++x)
      std::memcpy(atlas.Pixel(ax + x, ay + y),
                  own.Pixel(std::clamp(x, 0, own.width - 1), std::clamp(y, 0, own.height - 1)), 4);
  ASSERT_TRUE(SavePng(dir / "Own.png", own));
  ASSERT_TRUE(SavePng(dir / "Packed.png", own));
  ASSERT_TRUE(SavePng(dir / "Atlas" / "Test.png", atlas));
  std::ofstream(dir / "Packed.meta.json")
      << R"({"pixelsPerUnit": 16, "atlas": "Atlas/Test", "rect": [)" << ax << ", " << ay
      << R"(, 12, 10]})";
  std::ofstream(dir / "Own.meta.json") << R"({"pixelsPerUnit": 16})";
  auto alone = Sprite::LoadFile(dir / "Own.png", 0);
  auto packed = Sprite::LoadFile(dir / "Packed.png", 0);
  ASSERT_TRUE(alone && packed);
  ASSERT_NE(&packed->texturePage(), packed.get());

  camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  SpriteRenderer* r = MakeSpriteObject("S", alone, {0.37f, -0.21f, 0});
  r->transform()->SetLocalScale({2.3f, 1.7f, 1});
  r->transform()->SetLocalRotation(34.0f);
  Redraw();
  ASSERT_TRUE(system->Capture(shot));
  const Image expected = shot;
  r->sprite = packed;
  Redraw();
  ASSERT_TRUE(system->Capture(shot));
  ASSERT_EQ(shot.rgba.size(), expected.rgba.size());
  const int worst = LargestDifference(shot, expected);
  std::cout << "[ atlas ] largest channel difference " << worst << "\n";
  EXPECT_LE(worst, 1);

  TextureId id = NoTexture;
  for (int i = 0; i < 200; ++i) Redraw();
  EXPECT_TRUE(backend->FindTexture(packed->texturePage().textureKey(), id));
  EXPECT_NE(id, NoTexture);
  std::filesystem::remove_all(dir);
}

// A small picture goes onto a shared page with its edge texels repeated around it, so drawn
// scaled and turned (filtered at every edge) it comes out as from a texture of its own; a page
// whose pictures have all gone unused for ten seconds is freed with them.
TEST_F(SdlHeadless, APictureOnAPageDrawsLikeItsOwnTextureAndThePageGoesWithIt) {
  Image img = Image::Blank(9, 7);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      std::uint8_t* p = img.Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x * 28), p[1] = static_cast<std::uint8_t>(y * 36);
      p[2] = static_cast<std::uint8_t>((x * y * 11) % 256), p[3] = (x + y) % 3 ? 255 : 96;
    }
  // A neighbour on the page in a contrasting colour, which filtering must never reach.
  auto neighbour = SolidSprite(30, 7, 255, 255, 255, 16);
  backend->TextureFor(neighbour->textureKey(), neighbour->image);
  camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  SpriteRenderer* r =
      MakeSpriteObject("S", Sprite::FromImage(std::move(img), 16), {0.3f, -0.2f, 0});
  r->transform()->SetLocalScale({3.1f, 2.3f, 1});
  r->transform()->SetLocalRotation(27.0f);
  Redraw();
  ASSERT_TRUE(system->Capture(shot));
  EXPECT_EQ(backend->PageCount(), 1u);
  const Image paged = shot;
  backend->SetTexturePages(false);
  Redraw();
  ASSERT_TRUE(system->Capture(shot));
  EXPECT_EQ(backend->PageCount(), 0u);
  ASSERT_EQ(shot.rgba.size(), paged.rgba.size());
  EXPECT_EQ(LargestDifference(shot, paged), 0);

  backend->SetTexturePages(true);
  Redraw();
  EXPECT_EQ(backend->PageCount(), 1u);
  r->gameObject()->SetActive(false);
  for (int i = 0; i < 700; ++i) Redraw();
  EXPECT_EQ(backend->PageCount(), 0u);
}

// A trimmed atlas entry draws as its own whole file does, rotated, scaled or flipped, as one quad
// or only where it shows: the clear rest, whatever colour its pixels carry, changes nothing, and
// the atlas pixels beside the stored part are never reached.
TEST_F(SdlHeadless, ATrimmedAtlasSpriteDrawsLikeItsWholeFile) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orv-trim-gl-" + std::to_string(::getpid()));
  const TrimmedPicturePair pair(dir);
  ASSERT_TRUE(pair.alone && pair.packed);
  ASSERT_NE(&pair.packed->texturePage(), pair.packed.get());
  camera->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  SpriteRenderer* r = MakeSpriteObject("S", pair.alone, {0.37f, -0.21f, 0});
  // Drawn as one quad, and as the rects where the picture can show.
  for (const bool flip : {false, true}) {
    SCOPED_TRACE(flip ? "flipped, as one quad" : "upright, where it shows");
    system->SetTrimming(!flip);
    r->flipX = r->flipY = flip;
    r->transform()->SetLocalScale({4.1f, 3.7f, 1});  // large enough to be drawn where it shows
    r->transform()->SetLocalRotation(flip ? -61.0f : 34.0f);
    r->sprite = pair.alone;
    Redraw();
    Redraw();  // the first draw finds where the picture shows, for the next
    ASSERT_TRUE(system->Capture(shot));
    const Image expected = shot;
    EXPECT_TRUE(ShowsSomething(expected));
    r->sprite = pair.packed;
    Redraw();
    Redraw();
    ASSERT_TRUE(system->Capture(shot));
    const int worst = LargestDifference(shot, expected);
    std::cout << "[ trimmed ] largest channel difference " << worst << "\n";
    EXPECT_LE(worst, 1);
  }
  std::filesystem::remove_all(dir);
}

// A label whose text changes mid-frame: the draw already made of the old picture still shows
// it, the new picture lands elsewhere on the page, and the old place is taken again only in a
// later frame.
TEST_F(SdlHeadless, APictureReleasedMidFrameStillDrawsAndItsPlaceIsReusedLater) {
  FrameBatcher batcher(*backend);
  auto quad = [&batcher](TextureId t, float x) {
    RenderVertex v[4];
    const float xs[4] = {x, x + 8, x + 8, x}, ys[4] = {0, 0, 8, 8}, us[4] = {0, 1, 1, 0},
                vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) v[i] = {xs[i], ys[i], 255, 255, 255, 255, us[i], vs[i]};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    batcher.DrawTriangles(t, v, indices);
  };
  auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image img = Image::Blank(8, 8);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
      img.rgba[i] = r, img.rgba[i + 1] = g, img.rgba[i + 2] = b, img.rgba[i + 3] = 255;
    return img;
  };
  auto at = [](const Image& img, int x) {
    const std::uint8_t* p = img.Pixel(x, 4);
    return glm::ivec3(p[0], p[1], p[2]);
  };
  Image out;
  batcher.BeginFrame(Black);
  const TextureId red = batcher.TextureFor(901, solid(255, 0, 0));
  quad(red, 0);
  const TextureRegion first = backend->RegionOf(red);
  batcher.ReleaseTexture(901);
  const TextureId blue = batcher.TextureFor(902, solid(0, 0, 255));
  const TextureRegion second = backend->RegionOf(blue);
  EXPECT_FALSE(second.u0 == first.u0 && second.v0 == first.v0);
  quad(blue, 20);
  ASSERT_TRUE(batcher.ReadPixels(out));
  batcher.EndFrame();
  EXPECT_EQ(at(out, 4), glm::ivec3(255, 0, 0));
  EXPECT_EQ(at(out, 24), glm::ivec3(0, 0, 255));

  batcher.BeginFrame(Black);
  const TextureId green = batcher.TextureFor(903, solid(0, 255, 0));
  const TextureRegion third = backend->RegionOf(green);
  EXPECT_TRUE(third.u0 == first.u0 && third.v0 == first.v0);
  quad(green, 0);
  quad(blue, 20);
  ASSERT_TRUE(batcher.ReadPixels(out));
  batcher.EndFrame();
  EXPECT_EQ(at(out, 4), glm::ivec3(0, 255, 0));
  EXPECT_EQ(at(out, 24), glm::ivec3(0, 0, 255));
  EXPECT_EQ(batcher.callsSent(), 1u);  // both from one page
}

}  // namespace
}  // namespace orv::test
