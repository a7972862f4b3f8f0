/*
 * Checks which font files are found, how opened fonts are cached and what happens to text when no
 * font opens. A library is built from a set of files, one per face, and fills in missing faces
 * from the regular one. Layout and rasterizing take the library as an argument, so the failure
 * test can pass them one that has no usable file. The first two tests need a system font to be
 * installed.
 */
#include "engine/ui/font_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/text_raster.h"

namespace orv {
namespace {

TEST(FontLibraryTest, DefaultFontIsTheSystemSansWithARealBoldFace) {
  const FontSet set = FontLibrary::FindDefaultFonts();
  ASSERT_FALSE(set.regular.path.empty());
  EXPECT_TRUE(std::filesystem::exists(set.regular.path));
  FontLibrary& fonts = FontLibrary::Default();
  ASSERT_TRUE(fonts.Available());
  EXPECT_NE(fonts.File(FontFace::Bold).path, fonts.File(FontFace::Regular).path);
  EXPECT_FALSE(fonts.File(FontFace::Bold).syntheticBold);

  // Fonts are opened once per face, size and outline.
  TTF_Font* regular = fonts.Get(FontFace::Regular, 20);
  // The same face and size must give the same pointer back, while a change of face, size or
  // outline must give another font.
  ASSERT_NE(regular, nullptr);
  EXPECT_EQ(fonts.Get(FontFace::Regular, 20), regular);
  EXPECT_NE(fonts.Get(FontFace::Bold, 20), regular);
  EXPECT_NE(fonts.Get(FontFace::Regular, 21), regular);
  EXPECT_NE(fonts.Get(FontFace::Regular, 20, 2), regular);
  // Absurd sizes are clamped rather than refused.
  EXPECT_EQ(fonts.Get(FontFace::Regular, 0),
            fonts.Get(FontFace::Regular, FontLibrary::MinPixelSize));
  EXPECT_EQ(fonts.Get(FontFace::Regular, 1 << 20),
            fonts.Get(FontFace::Regular, FontLibrary::MaxPixelSize));
}

TEST(FontLibraryTest, AFamilyWithoutStyledFilesUsesSyntheticStyles) {
  // Only the regular file is set, so the other faces fall back to it and are flagged for the
  // styles it lacks: both for bold italic, but not bold for plain italic.
  FontSet only;
  only.regular = FontLibrary::FindDefaultFonts().regular;
  FontLibrary fonts(only);
  const FontFile& boldItalic = fonts.File(FontFace::BoldItalic);
  EXPECT_EQ(boldItalic.path, only.regular.path);
  EXPECT_TRUE(boldItalic.syntheticBold);
  EXPECT_TRUE(boldItalic.syntheticItalic);
  EXPECT_FALSE(fonts.File(FontFace::Italic).syntheticBold);
  EXPECT_NE(fonts.Get(FontFace::BoldItalic, 20), nullptr);
}

TEST(FontLibraryTest, WithNoFontTextIsNothingAndOneWarning) {
  Log::SetQuiet(true);
  // Drops lines logged earlier, so the count at the end covers this test alone.
  Log::TakeLines();
  FontSet missing;
  missing.regular.path = "/nonexistent/font.ttf";
  FontLibrary fonts(missing);
  EXPECT_EQ(fonts.Get(FontFace::Regular, 20), nullptr);
  EXPECT_EQ(fonts.Get(FontFace::Bold, 20), nullptr);
  TextLayoutSettings s;
  s.width = 100;
  s.height = 40;
  // Layout asks for fonts too, here the bold face, and must neither fail nor log a second warning.
  const TextLayout layout = LayoutText(ParseRichText("<b>Hola</b>"), s, fonts);
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_EQ(layout.preferredWidth, 0);
  // The image still has the requested width, with all its bytes zero.
  const Image image = RasterizeText(layout, TextRasterStyle{}, fonts);
  EXPECT_EQ(image.width, 100);
  EXPECT_TRUE(
      std::all_of(image.rgba.begin(), image.rgba.end(), [](std::uint8_t b) { return b == 0; }));
  const std::vector<std::string> lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("text: ", 0), 0u) << lines[0];
  Log::SetQuiet(false);
}

TEST(FontLibraryTest, OutlinePixels) {
  struct Case {
    float width;
    int pixelSize;
    int stroke;
  };
  // Zero and negative widths give no stroke, and a tiny positive one still gives a pixel. The
  // stroke grows with the font size and is rounded, from 2 at 64 to 5 at 128. A width of 5 gives
  // the same 3 pixels as a width of 1, so widths are capped.
  const Case cases[] = {{0, 64, 0},      {-1, 64, 0}, {0.01f, 10, 1}, {0.25f, 64, 2},
                        {0.25f, 128, 5}, {1, 20, 3},  {5, 20, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(FontLibrary::OutlinePixels(c.width, c.pixelSize), c.stroke)
        << c.width << " @" << c.pixelSize;
  }
}

}  // namespace
}  // namespace orv
