/*
 * Checks how a canvas gets its scale factor from the screen size and what size it then has in its
 * own units. The scale blends the width and height ratios of screen to reference, and the canvas
 * size is the screen size divided by that scale. The tests cover a table of cases, an exact scale
 * of one, a resize between frames and the mode with a fixed factor.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// The expected scale is (screen width / reference width)^(1 - match) × (screen height / reference
// height)^match. In the first row match is 0, so only the width counts: 1170 / 1080 = 1.0833, and
// the height becomes 2532 / 1.0833 = 2337.2.
struct ScalerCase {
  glm::vec2 screen, reference;
  float match;
  float scale;
  glm::vec2 canvasSize;
};

// The worked example (reference 1080 × 1920 on a 1170 × 2532 screen), then edge rows.
const ScalerCase Cases[] = {
    {{1170, 2532}, {1080, 1920}, 0.0f, 1.0833f, {1080.0f, 2337.2f}},
    {{1170, 2532}, {1080, 1920}, 0.5f, 1.1953f, {978.9f, 2118.4f}},
    {{1170, 2532}, {1080, 1920}, 1.0f, 1.3188f, {887.2f, 1920.0f}},
    {{1040, 462}, {520, 924}, 0.5f, 1.0f, {1040, 462}},      // ×2 and ×½ average out
    {{540, 960}, {520, 924}, 2.0f, 1.0390f, {519.7f, 924}},  // match clamped to 1
};

TEST(CanvasScaler, ScaleWithScreenSizeTable) {
  for (const ScalerCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    UiFixture f(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    Canvas* canvas = f.MakeCanvas("Canvas", c.reference, c.match);
    // Read without running a frame: the canvas is already scaled when the fixture hands it over.
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 0.05f);
    // The canvas covers the screen exactly, in pixels.
    const UiRect bounds = canvas->rectTransform()->WorldBounds();
    EXPECT_NEAR(bounds.min.x, 0, 1e-3f);
    EXPECT_NEAR(bounds.min.y, 0, 1e-3f);
    EXPECT_NEAR(bounds.size.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(bounds.size.y, c.screen.y, 1e-2f);
  }
}

// Compared with no tolerance, so the blend may not leave a rounding error at any of these matches.
TEST(CanvasScaler, ReferenceEqualToTheScreenGivesExactlyOne) {
  for (float match : {0.0f, 0.3f, 0.5f, 1.0f})
    EXPECT_EQ(CanvasScaler::ScaleWithScreenSize({520, 924}, {520, 924}, match), 1.0f) << match;
}

TEST(CanvasScaler, FollowsAScreenResizeBeforeTheNextDraw) {
  UiFixture f(520, 924);
  Canvas* canvas = f.MakeCanvas("Canvas", {520, 924}, 0);
  EXPECT_EQ(canvas->scaleFactor(), 1.0f);
  // Both sides double. With match 0 the width decides: 1040 / 520 = 2, and the canvas stays 520
  // units wide.
  f.backend.Resize(1040, 1848);
  f.Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_FLOAT_EQ(canvas->size().x, 520);
}

TEST(CanvasScaler, ConstantPixelSizeUsesItsOwnFactor) {
  UiFixture f(540, 960);
  Canvas* canvas = f.MakeCanvas("Canvas", {520, 924});
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  scaler->uiScaleMode = UiScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 1.5f;
  // Applies the changed mode without a frame. The reference size no longer counts, as it would
  // give about 1.04; the height is 960 / 1.5 = 640.
  f.ui.Refresh();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(canvas->size().y, 640);
}

}  // namespace
}  // namespace orv::test
