#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/outline.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

struct LabelFixture : UiFixture {
  Canvas* canvas;
  Text* label;
  explicit LabelFixture(int w = 520, int h = 924) : UiFixture(w, h) {
    canvas = MakeCanvas("Canvas", {520, 924}, 0.5f);
    label = MakeRect("Label", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 60})
                ->gameObject()
                ->AddComponent<Text>();
    label->text = "BEST 12";
    label->fontSize = 20;
  }
};

TEST(TextComponent, RasterisesOnlyWhenSomethingShownChanges) {
  LabelFixture f;
  f.Frames(3);
  EXPECT_EQ(f.label->rebuildCount(), 1);
  EXPECT_EQ(f.backend.uploads(), 1);
  f.label->text = std::string("BEST ") + "12";  // the same text again
  f.label->color.a = 0.5f;                      // alpha applies when drawing
  f.label->SetTint(Color(0.8f, 0.8f, 0.8f, 1));
  f.Frames(3);
  EXPECT_EQ(f.label->rebuildCount(), 1);

  struct Change {
    const char* what;
    void (*apply)(LabelFixture&);
  };
  const Change changes[] = {
      {"text", [](LabelFixture& x) { x.label->text = "BEST 13"; }},
      {"colour", [](LabelFixture& x) { x.label->color = Color(1, 0, 0, 0.5f); }},
      {"font size", [](LabelFixture& x) { x.label->fontSize = 22; }},
      {"rect size",
       [](LabelFixture& x) {
         x.label->rectTransform()->SetSizeDelta({220, 60});
       }},
      {"outline effect", [](LabelFixture& x) { x.label->gameObject()->AddComponent<Outline>(); }},
      {"alignment", [](LabelFixture& x) { x.label->alignment = TextAnchor::MiddleCenter; }},
  };
  long expected = 1;
  for (const Change& c : changes) {
    c.apply(f);
    f.Frames(2);
    EXPECT_EQ(f.label->rebuildCount(), ++expected) << c.what;
  }
  // The old pictures' textures are released: one texture for the one label.
  EXPECT_EQ(f.backend.textureCount(), 1u);
}

// The renderer keeps an uploaded label: the label lets its pixels go, and paints the same ones
// again (no new layout) when the renderer has dropped the texture or someone asks for them.
TEST(TextComponent, LetsItsPixelsGoOnceUploadedAndPaintsThemAgainWhenNeeded) {
  LabelFixture f;
  f.label->gameObject()->AddComponent<Outline>();
  f.Frames(1);
  const Image first = f.label->picture();
  ASSERT_FALSE(first.rgba.empty());
  f.Frames(1);
  EXPECT_EQ(f.label->picture().rgba, first.rgba);  // painted again on asking
  f.Frames(1);
  f.backend.ReleaseTexture(f.backend.drawCalls().back().textureKey);  // long unused
  f.Frames(2);
  EXPECT_EQ(f.backend.uploads(), 2);
  ASSERT_EQ(f.backend.drawCalls().size(), 1u);
  EXPECT_EQ(f.label->picture().rgba, first.rgba);
  EXPECT_EQ(f.label->rebuildCount(), 1);
}

TEST(TextComponent, GlyphsRasteriseAtTheFinalPixelSize) {
  LabelFixture f(1040, 1848);  // twice the reference: scale factor 2
  f.Frame();
  EXPECT_FLOAT_EQ(f.canvas->scaleFactor(), 2);
  EXPECT_EQ(f.label->layout().pixelSize, 40);
  EXPECT_EQ(f.label->picture().width, 400);
  EXPECT_EQ(f.label->picture().height, 120);
  // A screen resize re-rasterises at the new size.
  f.backend.Resize(520, 924);
  f.Frame();
  EXPECT_EQ(f.label->layout().pixelSize, 20);
  EXPECT_EQ(f.label->rebuildCount(), 2);
}

TEST(TextComponent, SpanishGlyphsShowAndColourTagsColour) {
  LabelFixture f;
  f.label->text = "<color=#FF0000>¡Á</color>Ó·";
  f.label->color = Color(0, 1, 0, 1);
  f.label->fontSize = 40;
  f.Frame();
  const Image& img = f.label->picture();
  ASSERT_FALSE(img.Empty());
  int red = 0, green = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.Pixel(x, y);
      if (p[3] > 200 && p[0] > 200 && p[1] < 50) ++red;
      if (p[3] > 200 && p[1] > 200 && p[0] < 50) ++green;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
  EXPECT_EQ(f.label->layout().lines.size(), 1u);
}

TEST(TextComponent, OverflowingTextGrowsThePictureAroundTheAlignment) {
  LabelFixture f;
  f.label->text = "UNA LÍNEA MUCHO MÁS ANCHA QUE EL RECTÁNGULO";
  f.label->horizontalOverflow = HorizontalOverflow::Overflow;
  f.label->alignment = TextAnchor::MiddleCenter;
  f.Frame();
  const int w = f.label->picture().width;
  EXPECT_GT(w, 200);
  ASSERT_EQ(f.backend.vertices().size(), 4u);
  // Centred: the picture reaches out on both sides of the rect (x 160..360 on screen).
  const float left = f.backend.vertices()[0].x, right = f.backend.vertices()[1].x;
  EXPECT_NEAR((left + right) / 2, 260, 1.0f);
  EXPECT_NEAR(right - left, w, 0.01f);
}

TEST(TextComponent, BestFitAndPreferredSizesDriveLayout) {
  LabelFixture f;
  f.label->text = "UNO DOS TRES CUATRO CINCO SEIS";
  f.label->bestFit = true;
  f.label->bestFitMinSize = 8;
  f.label->bestFitMaxSize = 60;
  f.Frame();
  const int fitted = f.label->fontSizeUsed();
  EXPECT_GE(fitted, 8);
  EXPECT_LT(fitted, 60);
  // A fitter sizes the label to its wrapped text: more text, more height.
  f.label->bestFit = false;
  f.label->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  f.Frame();
  const float oneBlock = f.label->rectTransform()->rect().height();
  f.label->text += "\nSIETE\nOCHO";
  f.Frame();
  EXPECT_GT(f.label->rectTransform()->rect().height(), oneBlock + 30);
  EXPECT_GT(f.label->PreferredSize(RectAxis::Horizontal), 0);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST(TextComponent, TheDisplayTextIsDrawnWhileLayoutStaysWithTheText) {
  LabelFixture f;
  f.label->text = "12345";
  f.Frame();
  const Image exact = f.label->picture();
  const float width = f.label->PreferredSize(RectAxis::Horizontal);
  f.label->displayText = "1";
  f.Frame();
  EXPECT_EQ(f.label->rebuildCount(), 2);
  EXPECT_NE(f.label->picture().rgba, exact.rgba);
  EXPECT_EQ(f.label->PreferredSize(RectAxis::Horizontal), width);
  EXPECT_EQ(f.label->text, "12345");
  // Cleared: the text's own picture again.
  f.label->displayText.clear();
  f.Frame();
  EXPECT_EQ(f.label->picture().rgba, exact.rgba);
}

}  // namespace
}  // namespace orv::test
