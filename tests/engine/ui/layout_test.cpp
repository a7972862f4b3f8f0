/*
 * Checks how a vertical layout group places and sizes its children, and how a content size fitter
 * then resizes the column from the group's totals. Each test builds a ColumnFixture, sets flags,
 * adds children, calls Refresh to run the layout and reads the rects back. The expected positions
 * rely on the column's pivot being at its top-left, so local x starts at the left edge and local y
 * falls from 0 at the top.
 */
#include <gtest/gtest.h>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// A 200 × 400 column (pivot at its top-left) on a scale-1 canvas.
struct ColumnFixture : UiFixture {
  Canvas* canvas = MakeCanvas();
  RectTransform* column =
      MakeRect("Column", canvas->transform(), {0, 1}, {0, 1}, {0, 0}, {200, 400}, {0, 1});
  VerticalLayoutGroup* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();

  // A height of −1 means unset. With both unset the child gets no LayoutElement, so a test that
  // fetches that component afterwards must pass a height here.
  RectTransform* Child(const char* name, float preferredHeight = -1, float minHeight = -1) {
    RectTransform* rt = MakeRect(name, column, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 50});
    if (preferredHeight >= 0 || minHeight >= 0) {
      auto* e = rt->gameObject()->AddComponent<LayoutElement>();
      e->preferredHeight = preferredHeight;
      e->minHeight = minHeight;
    }
    return rt;
  }
  // The top of a child, measured down from the column's top edge.
  static float Top(RectTransform* rt) { return -(rt->localPosition().y + rt->rect().max().y); }
};

TEST(VerticalLayout, ForceExpandSpreadsFixedSizeChildrenApart) {
  struct Case {
    bool expand;
    TextAnchor alignment;
    float tops[3];
  };
  // Three children of 50 use 150 of the 400. Expanded, each slot is 50 + 250 / 3 ≈ 133.3 high and
  // the child sits at the slot's start; packed at the bottom, the block starts at 400 − 150 = 250.
  const Case cases[] = {
      {true,
       TextAnchor::UpperLeft,
       {0, 400.0f / 3, 800.0f / 3}},  // 250 of surplus shared three ways
      {false, TextAnchor::UpperLeft, {0, 50, 100}},
      {false, TextAnchor::LowerLeft, {250, 300, 350}},  // no flex: the block moves by the alignment
  };
  for (const Case& c : cases) {
    ColumnFixture f;
    f.group->childControlHeight = false;
    f.group->childForceExpandHeight = c.expand;
    f.group->childAlignment = c.alignment;
    RectTransform* kids[3] = {f.Child("A"), f.Child("B"), f.Child("C")};
    f.ui.Refresh();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(ColumnFixture::Top(kids[i]), c.tops[i], 1e-3f)
          << "case expand=" << c.expand << " child " << i;
      EXPECT_FLOAT_EQ(kids[i]->rect().height(), 50);  // sizes not controlled: kept
    }
  }
}

TEST(VerticalLayout, ControlledSizesBlendFromMinToPreferredThenFlex) {
  struct Case {
    float height;
    float childHeight;
  };
  // Two children, min 10 and preferred 30 each, no expansion: t = (H − 20) / (60 − 20).
  for (const Case c : {Case{20, 10}, Case{40, 20}, Case{60, 30}, Case{100, 30}}) {
    ColumnFixture f;
    f.group->childForceExpandHeight = false;
    f.column->SetSizeDelta({200, c.height});
    RectTransform* a = f.Child("A", 30, 10);
    RectTransform* b = f.Child("B", 30, 10);
    f.ui.Refresh();
    EXPECT_FLOAT_EQ(a->rect().height(), c.childHeight) << c.height;
    EXPECT_FLOAT_EQ(ColumnFixture::Top(b), c.childHeight) << c.height;
  }
  // With flexible children the surplus goes to them by weight.
  ColumnFixture f;
  f.group->childForceExpandHeight = false;
  RectTransform* a = f.Child("A", 30);
  RectTransform* b = f.Child("B", 30);
  // B alone has a flexible weight, so it takes the whole surplus: 30 + (400 − 60) = 370.
  b->gameObject()->GetComponent<LayoutElement>()->flexibleHeight = 1;
  f.ui.Refresh();
  EXPECT_FLOAT_EQ(a->rect().height(), 30);
  EXPECT_FLOAT_EQ(b->rect().height(), 370);
}

TEST(VerticalLayout, CrossAxisClampsToPreferredUnlessFlexible) {
  ColumnFixture f;
  f.group->paddingLeft = 10;
  f.group->paddingRight = 30;
  f.group->childForceExpandWidth = false;
  f.group->childAlignment = TextAnchor::UpperCenter;
  RectTransform* fixed = f.Child("Fixed", 20);
  fixed->gameObject()->GetComponent<LayoutElement>()->preferredWidth = 60;
  RectTransform* wide = f.Child("Wide", 20);
  wide->gameObject()->GetComponent<LayoutElement>()->flexibleWidth = 1;
  f.ui.Refresh();
  EXPECT_FLOAT_EQ(fixed->rect().width(), 60);
  // Centring happens inside the padding: 160 of width is left, so the child starts at 10 + 50 =
  // 60.
  EXPECT_FLOAT_EQ(fixed->localPosition().x + fixed->rect().min.x, 10 + (200 - 40 - 60) * 0.5f);
  EXPECT_FLOAT_EQ(wide->rect().width(), 160);
  EXPECT_FLOAT_EQ(wide->localPosition().x + wide->rect().min.x, 10);
}

TEST(ContentSizeFitter, PreferredHeightIsPaddingPlusChildrenPlusSpacing) {
  ColumnFixture f;
  f.group->paddingTop = 10;
  f.group->paddingBottom = 20;
  f.group->spacing = 5;
  f.group->childForceExpandHeight = false;
  f.column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  f.Child("A", 30);
  RectTransform* b = f.Child("B", 40);
  RectTransform* c = f.Child("C", 50);
  f.ui.Refresh();
  EXPECT_FLOAT_EQ(f.column->rect().height(), 30 + 30 + 40 + 50 + 2 * 5);
  EXPECT_FLOAT_EQ(f.column->localPosition().y,
                  f.canvas->size().y * 0.5f);  // pivot y = 1: the top stays
  EXPECT_FLOAT_EQ(ColumnFixture::Top(c), 10 + 30 + 5 + 40 + 5);

  // An inactive child, and one that ignores layout, take no room.
  b->gameObject()->SetActive(false);
  RectTransform* ignored = f.Child("Ignored", 500);
  ignored->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
  f.ui.Refresh();
  // One gap goes with the inactive child: 30 of padding, 80 of children and a single spacing of 5
  // make 115.
  EXPECT_FLOAT_EQ(f.column->rect().height(), 30 + 30 + 50 + 5);
  EXPECT_FLOAT_EQ(ColumnFixture::Top(c), 10 + 30 + 5);
}

TEST(ContentSizeFitter, NestedGroupsReportTheirTotals) {
  ColumnFixture f;
  f.group->childForceExpandHeight = false;
  f.column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  // The row has no LayoutElement, so its height comes from its own group: top padding 4 plus the
  // taller cell, 45.
  RectTransform* row = f.Child("Row");
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->paddingTop = 4;
  for (const char* name : {"X", "Y"}) {
    RectTransform* cell = MakeRect(name, row);
    auto* e = cell->gameObject()->AddComponent<LayoutElement>();
    // Comparing the const char* directly with "X" would compare addresses, not text.
    e->preferredHeight = std::string(name) == "X" ? 30 : 45;
    e->preferredWidth = 20;
  }
  f.ui.Refresh();
  EXPECT_FLOAT_EQ(row->rect().height(), 49);
  EXPECT_FLOAT_EQ(f.column->rect().height(), 49);
  EXPECT_FLOAT_EQ(row->rect().width(), 200);  // cross axis: force-expanded to the column
}

}  // namespace
}  // namespace orv::test
