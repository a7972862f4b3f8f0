// The warp's pose at landmark moments of its progress, for a camera of size 5.
#include "effects/warp_pose.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct PoseCase {
  const char* when;
  float u;
  WarpPose pose;  // expected (within 1e-4)
};

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.when; }

class WarpPoseTable : public ::testing::TestWithParam<PoseCase> {};

TEST_P(WarpPoseTable, ElementsStandWhereTheKeyframesPutThem) {
  const PoseCase& c = GetParam();
  const WarpPose p = WarpPoseAt(c.u, 5);
  const WarpPose& e = c.pose;
  EXPECT_NEAR(p.cameraSize, e.cameraSize, 1e-4f);
  EXPECT_NEAR(p.coreScale, e.coreScale, 1e-4f);
  EXPECT_NEAR(p.coreAlpha, e.coreAlpha, 1e-4f);
  EXPECT_NEAR(p.oldGrowth, e.oldGrowth, 1e-4f);
  EXPECT_NEAR(p.oldAlpha, e.oldAlpha, 1e-4f);
  EXPECT_NEAR(p.newGrowth, e.newGrowth, 1e-4f);
  EXPECT_NEAR(p.newAlpha, e.newAlpha, 1e-4f);
  EXPECT_NEAR(p.planetSize, e.planetSize, 1e-4f);
  EXPECT_NEAR(p.planetAlpha, e.planetAlpha, 1e-4f);
  EXPECT_NEAR(p.flashAlpha, e.flashAlpha, 1e-4f);
  EXPECT_EQ(p.spawnStreaks, e.spawnStreaks);
  EXPECT_EQ(p.swapDue, e.swapDue);
}

// Fields: camera, core scale, core alpha, old growth, old alpha, new growth, new alpha, planet
// size, planet alpha, flash, streaks, swap.
INSTANTIATE_TEST_SUITE_P(
    Landmarks, WarpPoseTable,
    ::testing::Values(
        // Everything at rest; the old background alone is seen.
        PoseCase{"start", 0, {5, 1, 0, 1, 1, 1.35f, 0, 0.15f, 0, 0, true, false}},
        // The zoom and the core have begun; the old background starts to go only now.
        PoseCase{
            "0.1", 0.1f, {4.92156f, 4.82683f, 0.28701f, 1, 1, 1.35f, 0, 0.15f, 0, 0, true, false}},
        // The flash peaks and the swap is due; the old background is mostly gone.
        PoseCase{"swap",
                 0.5f,
                 {4.12096f, 10.2388f, 0.69291f, 2.024f, 0.2f, 1.126f, 0.4f, 7.54675f, 1, 0.9f, true,
                  true}},
        // The camera's nearest point (0.82 of its size); the planet starts to fade.
        PoseCase{"zoom turn",
                 0.55f,
                 {4.1f, 9.3147f, 0.6236f, 2.296f, 0.1f, 1.0875f, 0.5f, 10.86754f, 0.7f, 0.525f,
                  true, true}},
        // No new streaks after 0.75; the core is out, both backgrounds and the planet done.
        PoseCase{"0.8", 0.8f, {4.62469f, 1, 0, 2.6f, 0, 1, 1, 17, 0, 0, false, true}},
        // Back at rest on the target: the camera at its size again.
        PoseCase{"end", 1, {5, 1, 0, 2.6f, 0, 1, 1, 17, 0, 0, false, true}}));

TEST(WarpPose, KeyframesAreOrderedAndTheSwapHidesBehindTheFlash) {
  const WarpKeyframes& k = WarpKeys;
  EXPECT_EQ(k.swapAt, k.flashPeak);
  EXPECT_EQ(k.zoomIn.start + k.zoomIn.length, k.zoomOut.start);
  EXPECT_FLOAT_EQ(k.zoomOut.start + k.zoomOut.length, 1);
  EXPECT_LT(k.streaksUntil, 1);
  // The camera never leaves the span between its nearest point and its size.
  for (int i = 0; i <= 100; ++i) {
    const float size = WarpPoseAt(i / 100.0f, 5).cameraSize;
    EXPECT_GE(size, 5 * k.zoomNear - 1e-5f);
    EXPECT_LE(size, 5 + 1e-5f);
  }
}

}  // namespace
}  // namespace orv
