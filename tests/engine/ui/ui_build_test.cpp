/*
 * Checks that the one-call builders carry a rect description and a look description through to the
 * objects they create, and which values they supply for fields left out. One canvas serves both
 * halves: the label is compared field by field, then three images show how the draw type follows
 * from the sprite.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

TEST(UiBuild, OneStatementGivesTheRectAndTheLook) {
  UiFixture f;
  Canvas* canvas = f.MakeCanvas();
  // The request for no wrapping arrives as HorizontalOverflow::Overflow. Colour and raycastTarget
  // are left out here, so the values checked below are the builder's own.
  Text* label = orv::MakeLabel(
      "Name", canvas->transform(),
      {.anchorMin = {0, 0},
       .anchorMax = {1, 1},
       .pivot = {0, 1},
       .position = {64, -10},
       .size = {-150, -20}},
      {.text = "1. ORVANTA", .fontSize = 28, .bold = true, .wrap = false, .ellipsis = true});
  RectTransform* rt = label->rectTransform();
  EXPECT_EQ(label->gameObject()->parent(), canvas->gameObject());
  EXPECT_EQ(rt->anchorMax(), glm::vec2(1, 1));
  EXPECT_EQ(rt->pivot(), glm::vec2(0, 1));
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(64, -10));
  EXPECT_EQ(rt->sizeDelta(), glm::vec2(-150, -20));
  EXPECT_EQ(label->text, "1. ORVANTA");
  EXPECT_EQ(label->color, Color(1, 1, 1, 1));  // the kit's labels are white...
  EXPECT_FALSE(label->raycastTarget);          // ...and take no taps
  EXPECT_EQ(label->horizontalOverflow, HorizontalOverflow::Overflow);
  EXPECT_TRUE(label->ellipsis);

  // A sprite with a nine-slice border draws sliced; without one, or without a sprite, simple.
  const auto bordered = UiSprite(32, 32, 255, 255, 255, 100, {8, 8, 8, 8});
  const auto plain = UiSprite(32, 32, 255, 255, 255);
  EXPECT_EQ(orv::MakeImage("A", canvas->transform(), FillParent, {.sprite = bordered})->imageType,
            ImageType::Sliced);
  EXPECT_EQ(orv::MakeImage("B", canvas->transform(), FillParent, {.sprite = plain})->imageType,
            ImageType::Simple);
  UiImage* none = orv::MakeImage("C", canvas->transform(), FillParent,
                                 {.color = Color(0, 0, 0, 0.5f), .raycastTarget = false});
  EXPECT_EQ(none->imageType, ImageType::Simple);
  // With no sprite to suggest a size, the rect comes from FillParent alone and matches the canvas.
  EXPECT_EQ(none->rectTransform()->rect().size, canvas->size());
  EXPECT_FALSE(none->raycastTarget);
}

}  // namespace
}  // namespace orv::test
