/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into a rect,
 * and how the result follows changes in the hierarchy. The math tests run one table of cases
 * through the getters and then through the offset setters, which must invert them. The hierarchy
 * tests reparent, move, rotate and resize, reading values before a change where a stale cached
 * result could otherwise go unnoticed. Most of them hang off a parent centred on the world origin,
 * so expected numbers are offsets from its half size.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// A failure is reported at these lines, not at the caller's, so the label and the caller's
// SCOPED_TRACE are what identify the value and the case.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// A parent rect of 400 × 300 centred on its origin: min (−200, −150).
struct RectFixture : UiFixture {
  RectTransform* parent = MakeRect("Parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 300});
};

struct RectCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  // With P the parent's size: size = P × (anchorMax − anchorMin) + sizeDelta; local = parent min +
  // P × (anchors blended by pivot) + position; rectMin = −pivot × size; offsetMin = position −
  // pivot × sizeDelta; offsetMax = position + (1 − pivot) × sizeDelta.
  glm::vec2 size, local, rectMin, offsetMin, offsetMax;
};

// The last case, in x: size is 400 × 0.4 + 10 = 170; pivot 1 picks the right anchor, so local is
// −200 + 400 × 0.6 = 40; rectMin is −170, offsetMin 0 − 10 = −10 and offsetMax 0.
const RectCase Cases[] = {
    {"stretched, negative size delta: inset 20",
     {0, 0},
     {1, 1},
     {.5f, .5f},
     {0, 0},
     {-40, -40},
     {360, 260},
     {0, 0},
     {-180, -130},
     {20, 20},
     {-20, -20}},
    {"top-left point anchors, pivot (0, 1)",
     {0, 1},
     {0, 1},
     {0, 1},
     {10, -20},
     {100, 50},
     {100, 50},
     {-190, 130},
     {0, -50},
     {10, -70},
     {110, -20}},
    {"horizontal stretch, off-centre pivot",
     {0, .5f},
     {1, .5f},
     {.25f, .75f},
     {5, 6},
     {-100, 80},
     {300, 80},
     {-95, 6},
     {-75, -60},
     {30, -54},
     {-70, 26}},
    {"partial anchors, pivot (1, 0)",
     {.2f, .1f},
     {.6f, .9f},
     {1, 0},
     {0, 0},
     {10, -20},
     {170, 220},
     {40, -120},
     {-170, 0},
     {-10, 0},
     {0, -20}},
};

TEST(RectTransformMath, DerivedValuesMatchTheFormulas) {
  for (const RectCase& c : Cases) {
    RectFixture f;
    RectTransform* rt =
        MakeRect("Child", f.parent, c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
    SCOPED_TRACE(c.name);
    ExpectVec(rt->rect().size, c.size, "size");
    ExpectVec(glm::vec2(rt->localPosition()), c.local, "local position");
    ExpectVec(rt->rect().min, c.rectMin, "rect min");
    ExpectVec(rt->offsetMin(), c.offsetMin, "offsetMin");
    ExpectVec(rt->offsetMax(), c.offsetMax, "offsetMax");
    // The edges in parent space two ways: from the anchors and offsets, and from the rect.
    const UiRect p = f.parent->rect();
    // Ties the two descriptions of an edge together, independently of the table. For the last case
    // both give x = −130: −200 + 80 − 10 from the anchors, 40 − 170 from the rect.
    ExpectVec(p.min + c.anchorMin * p.size + rt->offsetMin(),
              glm::vec2(rt->localPosition()) + rt->rect().min, "lower-left edge");
    ExpectVec(p.min + c.anchorMax * p.size + rt->offsetMax(),
              glm::vec2(rt->localPosition()) + rt->rect().max(), "upper-right edge");
  }
}

TEST(RectTransformMath, OffsetSettersRoundTripAndLeaveTheOtherCorner) {
  for (const RectCase& c : Cases) {
    RectFixture f;
    RectTransform* rt =
        MakeRect("Child", f.parent, c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
    SCOPED_TRACE(c.name);
    const glm::vec2 max = rt->offsetMax();
    // Moving one corner while the other stays put has to change both sizeDelta and
    // anchoredPosition, which is why the opposite offset is read first.
    rt->SetOffsetMin({7, -3});
    ExpectVec(rt->offsetMin(), {7, -3}, "offsetMin after set");
    ExpectVec(rt->offsetMax(), max, "offsetMax kept");
    const glm::vec2 min = rt->offsetMin();
    rt->SetOffsetMax({-11, 13});
    ExpectVec(rt->offsetMax(), {-11, 13}, "offsetMax after set");
    ExpectVec(rt->offsetMin(), min, "offsetMin kept");
    // Setting back the original offsets restores the stored fields.
    rt->SetOffsetMin(c.offsetMin);
    rt->SetOffsetMax(c.offsetMax);
    // The offsets determine both fields: sizeDelta = offsetMax − offsetMin, and anchoredPosition =
    // offsetMin + pivot × sizeDelta. The first case gives −20 − 20 = −40 and 20 + 0.5 × −40 = 0.
    ExpectVec(rt->sizeDelta(), c.sizeDelta, "sizeDelta restored");
    ExpectVec(rt->anchoredPosition(), c.position, "anchoredPosition restored");
  }
}

TEST(RectTransformMath, SetSizeWithCurrentAnchors) {
  RectFixture f;
  RectTransform* stretched = MakeRect("S", f.parent, {0, 0}, {1, 1}, {0, 0}, {-40, -40});
  stretched->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
  // The anchors already span 400, so a width of 100 needs a delta of 100 − 400. Point anchors span
  // nothing, so there the delta is the size itself.
  EXPECT_FLOAT_EQ(stretched->sizeDelta().x, -300);
  EXPECT_FLOAT_EQ(stretched->rect().width(), 100);
  EXPECT_FLOAT_EQ(stretched->rect().height(), 260);
  RectTransform* point = MakeRect("P", f.parent, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
  point->SetSizeWithCurrentAnchors(RectAxis::Vertical, 70);
  EXPECT_FLOAT_EQ(point->sizeDelta().y, 70);
  EXPECT_FLOAT_EQ(point->rect().height(), 70);
}

TEST(RectTransformHierarchy, ReparentingWithoutWorldPoseKeepsFieldsAndRederives) {
  RectFixture f;
  RectTransform* other = MakeRect("Other", nullptr, {0, 0}, {0, 0}, {1000, 0}, {200, 100});
  RectTransform* rt = MakeRect("Child", f.parent, {0, 0}, {1, 1}, {3, 4}, {-40, -40});
  // Derives the size under the old parent first, so a value kept across the move would show up
  // below.
  EXPECT_FLOAT_EQ(rt->rect().width(), 360);
  rt->SetParent(other, false);
  ExpectVec(rt->anchoredPosition(), {3, 4}, "anchoredPosition");
  ExpectVec(rt->sizeDelta(), {-40, -40}, "sizeDelta");
  ExpectVec(rt->rect().size, {160, 60}, "size against the new parent");
  ExpectVec(glm::vec2(rt->position()), {1003, 4}, "world position");
  // A change of the parent's size reaches the child.
  other->SetSizeDelta({300, 100});
  EXPECT_FLOAT_EQ(rt->rect().width(), 260);
}

TEST(RectTransformHierarchy, ReparentingKeepingTheWorldPoseMovesAnchoredPosition) {
  RectFixture f;
  RectTransform* other = MakeRect("Other", nullptr, {0, 0}, {0, 0}, {50, 60}, {200, 100});
  other->SetLocalScale({2, 2, 1});
  RectTransform* rt = MakeRect("Child", f.parent, {.5f, .5f}, {.5f, .5f}, {30, 40}, {10, 10});
  const glm::vec3 world = rt->position();
  rt->SetParent(other, true);
  ExpectVec(glm::vec2(rt->position()), glm::vec2(world), "world position kept");
  // World (30, 40) seen from a parent at (50, 60) with scale 2 is ((30 − 50) / 2, (40 − 60) / 2).
  // The child's own scale halves to keep its world scale at 1.
  ExpectVec(rt->anchoredPosition(), {-10, -10}, "anchoredPosition in the new parent");
  EXPECT_FLOAT_EQ(rt->localScale().x, 0.5f);
}

TEST(RectTransformHierarchy, LocalPositionWritesMoveTheAnchoredPosition) {
  RectFixture f;
  RectTransform* rt = MakeRect("Child", f.parent, {0, 0}, {0, 0}, {10, 10}, {20, 20});
  const glm::vec3 local = rt->localPosition();
  rt->SetLocalPosition(local + glm::vec3(5, 7, 0));
  ExpectVec(rt->anchoredPosition(), {15, 17}, "after SetLocalPosition");
  rt->SetPosition({1, 2, 0});
  ExpectVec(glm::vec2(rt->position()), {1, 2}, "after SetPosition");
  // The anchor is the parent's corner at (−200, −150), so reaching world (1, 2) takes 1 + 200 and
  // 2 + 150.
  ExpectVec(rt->anchoredPosition(), {201, 152}, "anchoredPosition follows");
}

TEST(RectTransformHierarchy, WorldCornersTurnAndScaleAroundThePivot) {
  RectFixture f;
  RectTransform* rt = MakeRect("Child", f.parent, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 20}, {0, 0});
  rt->SetLocalRotation(90);
  rt->SetLocalScale({2, 2, 1});
  // Corners run clockwise from the bottom-left before rotation. The 10 × 20 rect doubles to 20 ×
  // 40, then a 90° turn maps (x, y) to (−y, x): the top-right (20, 40) lands on (−40, 20).
  const auto c = rt->GetWorldCorners();
  ExpectVec(glm::vec2(c[0]), {0, 0}, "bottom-left stays on the pivot");
  ExpectVec(glm::vec2(c[1]), {-40, 0}, "top-left");
  ExpectVec(glm::vec2(c[2]), {-40, 20}, "top-right");
  ExpectVec(glm::vec2(c[3]), {0, 20}, "bottom-right");
  EXPECT_TRUE(rt->ContainsWorldPoint({-20, 10}));
  // This point would be inside if the rotation were ignored.
  EXPECT_FALSE(rt->ContainsWorldPoint({10, 10}));
}

TEST(RectTransformHierarchy, LayoutIsRecomputedOnlyWhenAnInputChanges) {
  RectFixture f;
  RectTransform* rt = MakeRect("Child", f.parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  const std::uint64_t v = rt->layoutVersion();
  // Writing values that are already stored must not count as a change, even once the rect is read.
  rt->SetSizeDelta({0, 0});
  rt->SetAnchorMin({0, 0});
  (void)rt->rect();
  EXPECT_EQ(rt->layoutVersion(), v);
  f.parent->SetSizeDelta({500, 300});
  EXPECT_GT(rt->layoutVersion(), v);
  EXPECT_FLOAT_EQ(rt->rect().width(), 500);
}

// World values are cached: a layout change above (a parent's size moving a child's anchor point)
// must still reach a grandchild whose world position was read before, with nothing read between.
TEST(RectTransformHierarchy, CachedWorldValuesFollowLayoutChangesAbove) {
  RectFixture f;
  RectTransform* child = MakeRect("Child", f.parent, {1, 1}, {1, 1}, {-10, -10}, {20, 20});
  RectTransform* grandchild = MakeRect("Grandchild", child, {0, 0}, {0, 0}, {1, 2}, {4, 4});
  // The child's pivot is at (190, 140) and its lower-left corner, the grandchild's anchor, at
  // (180, 130); adding (1, 2) gives (181, 132). This read also fills the cache that the next steps
  // must invalidate.
  ExpectVec(glm::vec2(grandchild->position()), {200 - 10 - 10 + 1, 150 - 10 - 10 + 2}, "before");
  f.parent->SetSizeDelta({600, 500});
  ExpectVec(glm::vec2(grandchild->position()), {300 - 20 + 1, 250 - 20 + 2}, "parent grew");
  f.parent->SetLocalScale({2, 2, 1});
  ExpectVec(glm::vec2(grandchild->position()), {2 * 281, 2 * 232}, "parent scaled");
  // A plain Transform turned into a RectTransform: its children see the new one.
  Transform* plain = GameObject::Create("Plain")->transform();
  plain->SetLocalPosition({100, 0, 0});
  Transform* under = GameObject::Create("Under", plain)->transform();
  ExpectVec(glm::vec2(under->position()), {100, 0}, "under a plain transform");
  RectTransform* replaced = EnsureRectTransform(plain->gameObject());
  replaced->SetAnchoredPosition({50, 0});
  // "Under" has no offset of its own, so it must sit exactly on the replacement; 100 here would
  // mean it still follows the old transform.
  ExpectVec(glm::vec2(under->position()), {50, 0}, "under its replacement");
}

}  // namespace
}  // namespace orv::test
