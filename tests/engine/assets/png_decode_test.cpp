// The PNG decoder gives, for every picture the game ships (RGB backgrounds, RGBA sprites), the
// very pixels the image library gives once converted to RGBA8.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <SDL_image.h>

#include "engine/assets/sprite.h"

namespace orv {
namespace {

bool ReferenceDecode(const std::filesystem::path& file, Image& out) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return false;
  // RGBA32 names the byte order R, G, B, A in memory on either endianness, which is what the
  // comparison with Image needs. The conversion makes a new surface, so the loaded one can be
  // freed before the result is checked.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out = Image::Blank(rgba->w, rgba->h);
  // Rows are copied one at a time because a surface's pitch may be larger than width * 4, while
  // the copied row is exactly that long.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.Pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return true;
}

TEST(PngDecode, EveryShippedPictureDecodesAsTheImageLibraryDecodesIt) {
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ORVANTA_CONTENT_DIR)) {
    if (entry.path().extension() != ".png") continue;
    SCOPED_TRACE(entry.path().string());
    Image ours, reference;
    std::string error;
    ASSERT_TRUE(DecodePng(entry.path(), ours, error)) << error;
    ASSERT_TRUE(ReferenceDecode(entry.path(), reference));
    EXPECT_EQ(ours.width, reference.width);
    EXPECT_EQ(ours.height, reference.height);
    EXPECT_TRUE(ours.rgba == reference.rgba);
    ++checked;
  }
  // Without this, a content folder holding no PNG files would pass with nothing compared.
  EXPECT_GT(checked, 20);
}

TEST(PngDecode, ANonPictureFailsWithAMessage) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "orv-not-a-picture.png";
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The signature is valid, so the decoder has to fail on what follows it rather than on an
    // unknown file type.
    std::fputs("\x89PNG\r\n\x1a\n but nothing more", f);
    std::fclose(f);
  }
  Image out;
  std::string error;
  EXPECT_FALSE(DecodePng(file, out, error));
  EXPECT_NE(error, "");
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace orv
