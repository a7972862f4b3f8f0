#include "effects/fx_math.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(FxMath, EasingCurvesStartAtZeroEndAtOne) {
  EXPECT_FLOAT_EQ(EaseOutBack(0), 0);
  EXPECT_FLOAT_EQ(EaseOutBack(1), 1);
  EXPECT_GT(EaseOutBack(0.6f), 1.05f);  // overshoots
  EXPECT_EQ(SmoothStep(-1), 0);         // clamped on both sides
  EXPECT_EQ(SmoothStep(0), 0);
  EXPECT_FLOAT_EQ(SmoothStep(0.5f), 0.5f);
  EXPECT_EQ(SmoothStep(1), 1);
  EXPECT_EQ(SmoothStep(2), 1);
}

TEST(FxMath, ColourHelpers) {
  EXPECT_EQ(SetAlpha(Color(0.1f, 0.2f, 0.3f, 0.4f), 0.9f), Color(0.1f, 0.2f, 0.3f, 0.9f));
  const Color half = TowardsWhite(Color(0, 0.5f, 1, 0), 0.5f);
  EXPECT_FLOAT_EQ(half.r, 0.5f);
  EXPECT_FLOAT_EQ(half.g, 0.75f);
  EXPECT_FLOAT_EQ(half.b, 1);
  EXPECT_FLOAT_EQ(half.a, 0.5f);  // alpha moves too
}

TEST(FxMath, CoverFactorFillsTheViewInBothDirectionsWithAMargin) {
  struct Case {
    glm::vec2 view, size;
    float factor;
  };
  for (const Case& c : {Case{{6, 10}, {3, 10}, 1.02f * 2},  // narrow picture: width decides
                        Case{{6, 10}, {12, 5}, 1.02f * 2},  // wide picture: height decides
                        Case{{6, 10}, {6, 10}, 1.02f},      // exact fit keeps the margin
                        Case{{6, 10}, {0, 10}, 0},          // no area: nothing to scale
                        Case{{6, 10}, {4, -1}, 0}}) {
    EXPECT_FLOAT_EQ(CoverFactor(c.view, c.size), c.factor) << c.size.x << "x" << c.size.y;
  }
}

}  // namespace
}  // namespace orv
