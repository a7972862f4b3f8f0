// Steady UI frames allocate nothing: layout, scaler, labels that did not change, button tints,
// scroll views and the canvas pass reuse what they have. Counted by replacing the global
// operator new, which AddressSanitizer owns in sanitizer builds: there the test is skipped.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/ui_test_support.h"

#include "tests/support/allocation_counter.h"

namespace {
bool& counting = orv::test::countingAllocations;
long& allocations = orv::test::allocationCount;
}  // namespace

namespace orv::test {
namespace {

TEST(UiFrames, SteadyFramesDoNotAllocate) {
  if (!ORV_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
  UiFixture f;
  Canvas* canvas = f.MakeCanvas("Canvas", {520, 924}, 0.5f);
  auto sprite = UiSprite(12, 12, 255, 255, 255, 100, {4, 4, 4, 4});
  GameObject* panel = MakeStretched("Panel", canvas->transform())->gameObject();
  panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
  panel->AddComponent<UiImage>()->color = Color(0, 0, 0, 0.5f);
  RectTransform* view = MakeRect("Scroll", panel->transform(), {0, 0}, {1, 1}, {0, 0}, {-40, -200});
  view->gameObject()->AddComponent<UiImage>();
  view->gameObject()->AddComponent<RectMask>();
  auto* scroll = view->gameObject()->AddComponent<ScrollView>();
  RectTransform* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {.5f, 1});
  content->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 8;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  scroll->content = content;
  for (int i = 0; i < 20; ++i) {
    RectTransform* row = MakeRect("Row", content);
    row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 80;
    auto* image = row->gameObject()->AddComponent<UiImage>();
    image->sprite = sprite;
    image->imageType = ImageType::Sliced;
    row->gameObject()->AddComponent<Button>();
    auto* label = MakeStretched("Label", row)->gameObject()->AddComponent<Text>();
    label->text = "<b>Área " + std::to_string(i) + "</b> · <color=#FFD54A>¡Nueva!</color>";
    label->fontSize = 24;
    label->alignment = TextAnchor::MiddleCenter;
    label->gameObject()->AddComponent<Outline>();
  }
  auto* score = MakeRect("Score", canvas->transform(), {.5f, 1}, {.5f, 1}, {0, -60}, {300, 80})
                    ->gameObject()
                    ->AddComponent<Text>();
  score->text = "1234";
  score->fontSize = 48;
  score->outlineWidth = 0.25f;
  // Fling through the list once so every row's label has been drawn, then let it settle.
  scroll->SetVelocity({0, 3000});
  f.Frames(240);

  counting = true;
  allocations = 0;
  for (int i = 0; i < 30; ++i) {
    score->color.a = 0.5f + 0.01f * i;  // a fade: drawn, never re-rasterised
    f.Frame();
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(score->rebuildCount(), 1);
}

}  // namespace
}  // namespace orv::test
