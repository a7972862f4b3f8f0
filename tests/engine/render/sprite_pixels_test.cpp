// Sprites from files: the size comes from the header at load, the pixels are decoded when the
// sprite is first drawn and released once the backend holds them, decoded again if the texture
// goes; a file whose pixels cannot be decoded is reported then and draws nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "render_test_support.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/orv-sprite-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
};

TEST(SpritePixels, DecodedOnFirstDrawReleasedOnceUploadedAndDecodedAgainWhenNeeded) {
  TempDir dir;
  const fs::path file = dir.path / "Red.png";
  ASSERT_TRUE(SavePng(file, SolidSprite(6, 4, 255, 0, 0)->image));
  auto sprite = Sprite::LoadFile(file);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width(), 6);
  EXPECT_EQ(sprite->height(), 4);
  EXPECT_FALSE(sprite->pixelsLoaded());

  RenderFixture f;
  MakeMainCamera();
  MakeSpriteObject("A", sprite, {0, 0, 0});
  f.Frame();
  EXPECT_EQ(f.backend.uploads(), 1);
  EXPECT_EQ(f.backend.drawCalls().size(), 1u);
  EXPECT_FALSE(sprite->pixelsLoaded());  // the texture holds them now
  f.Frame();
  EXPECT_EQ(f.backend.uploads(), 1);

  f.backend.ReleaseTexture(sprite->textureKey());  // dropped, as an unused texture is
  f.Frame();
  EXPECT_EQ(f.backend.uploads(), 2);
  const Image& pixels = sprite->Pixels();
  ASSERT_EQ(pixels.rgba.size(), 6u * 4 * 4);
  EXPECT_EQ(pixels.rgba[0], 255);
  EXPECT_EQ(pixels.rgba[1], 0);
}

TEST(SpritePixels, AFileBrokenPastItsHeaderIsReportedWhenDecodedAndDrawsNothing) {
  TempDir dir;
  const fs::path file = dir.path / "Broken.png";
  ASSERT_TRUE(SavePng(file, SolidSprite(8, 8, 0, 255, 0)->image));
  fs::resize_file(file, 40);  // signature and header intact, the picture cut off
  std::ofstream(dir.path / "Text.png") << "not a picture";

  Log::TakeLines();
  EXPECT_EQ(Sprite::LoadFile(dir.path / "Text.png"), nullptr);
  EXPECT_EQ(Sprite::LoadFile(dir.path / "Missing.png"), nullptr);
  auto sprite = Sprite::LoadFile(file);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(Log::TakeLines().size(), 2u);  // the two unreadable files, at load

  RenderFixture f;
  MakeMainCamera();
  MakeSpriteObject("A", sprite, {0, 0, 0});
  f.Frame();
  const auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Broken.png"), std::string::npos);
  EXPECT_TRUE(f.backend.drawCalls().empty());
  EXPECT_TRUE(sprite->image.Empty());
  f.Frame();
  EXPECT_TRUE(Log::TakeLines().empty());  // once
}

}  // namespace
}  // namespace orv::test
