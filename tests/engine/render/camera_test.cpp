/*
 * Checks the orthographic camera's mapping between pixels and world units, the choice of main
 * camera, and the screen's safe area. Pixels start at the bottom left, and orthoSize is half the
 * view's height, so the width follows from the aspect ratio. Screen is reached through static
 * calls, so its size and safe area are shared state that the tests set before relying on them.
 */
#include <gtest/gtest.h>

#include "render_test_support.h"

namespace orv::test {
namespace {

struct ScreenCase {
  int width, height;
  float orthoSize;
  glm::vec3 cameraAt;
};

class CameraMapping : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraMapping, ScreenWorldRoundTripAndEdges) {
  const ScreenCase c = GetParam();
  Engine engine;
  Screen::SetSize(c.width, c.height);
  Camera* cam = MakeMainCamera(c.orthoSize, c.cameraAt);
  const float aspect = static_cast<float>(c.width) / c.height;
  EXPECT_FLOAT_EQ(cam->aspect(), aspect);

  // The screen's corners and centre land on the view's edges and the camera's position.
  const float halfW = c.orthoSize * aspect;
  // The z passed in is a distance from the camera, not a world z. With a 540x960 screen, size 5
  // and the camera at (1.5, -2), the aspect is 0.5625 and half the width 2.8125, so this corner is
  // (-1.3125, -7).
  const glm::vec3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 10});
  EXPECT_NEAR(bottomLeft.x, c.cameraAt.x - halfW, 1e-4);
  EXPECT_NEAR(bottomLeft.y, c.cameraAt.y - c.orthoSize, 1e-4);
  EXPECT_NEAR(bottomLeft.z, c.cameraAt.z + 10, 1e-4);
  const glm::vec3 topRight = cam->ScreenToWorldPoint({float(c.width), float(c.height), 0});
  EXPECT_NEAR(topRight.x, c.cameraAt.x + halfW, 1e-4);
  EXPECT_NEAR(topRight.y, c.cameraAt.y + c.orthoSize, 1e-4);
  const glm::vec3 centre = cam->WorldToScreenPoint({c.cameraAt.x, c.cameraAt.y, 3});
  EXPECT_NEAR(centre.x, c.width / 2.0f, 1e-3);
  EXPECT_NEAR(centre.y, c.height / 2.0f, 1e-3);
  EXPECT_NEAR(centre.z, 3 - c.cameraAt.z, 1e-4);

  for (glm::vec3 px : {glm::vec3(17, 33, 0), glm::vec3(c.width - 1.5f, 2, 10),
                       glm::vec3(c.width / 3.0f, c.height * 0.9f, 5)}) {
    // The pixel tolerance is looser than the world one because the scale magnifies rounding: 1024
    // pixels over a view 4 units high is 256 pixels per unit.
    const glm::vec3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(px));
    EXPECT_NEAR(back.x, px.x, 1e-2);
    EXPECT_NEAR(back.y, px.y, 1e-2);
    EXPECT_NEAR(back.z, px.z, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraMapping,
                         ::testing::Values(ScreenCase{1080, 1920, 6.35f, {0, 0, -10}},  // 9:16
                                           ScreenCase{540, 960, 5, {1.5f, -2, -10}},  // 9:16, moved
                                           ScreenCase{1536, 2048, 6.35f, {0, 0, -10}},  // 3:4
                                           ScreenCase{768, 1024, 2, {-3, 4, 0}}));  // 3:4, moved

TEST(Camera, AspectOverrideWidensTheView) {
  Engine engine;
  Camera* cam = MakeMainCamera(5, {0, 0, -10});
  cam->SetAspect(1.0f);
  EXPECT_FLOAT_EQ(cam->viewSize().x, 10.0f);
  // Pixel 540 is the right edge of a 540-wide screen, so the override moves it from 2.8125 to 5
  // units.
  EXPECT_NEAR(cam->ScreenToWorldPoint({540, 480, 0}).x, 5.0f, 1e-4);
  cam->SetAspect(0);  // back to the screen's
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
}

TEST(Camera, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject::Create("Untagged")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), nullptr);

  Camera* inactive = MakeMainCamera();
  inactive->gameObject()->SetActive(false);
  Camera* disabled = MakeMainCamera();
  disabled->SetEnabled(false);
  Camera* first = MakeMainCamera();
  Camera* second = MakeMainCamera();
  EXPECT_EQ(Camera::main(), first);
  EXPECT_EQ(Camera::MainOf(engine), first);

  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  // This camera was created before the second one, so enabling it puts it ahead again: creation
  // order decides, not the order of enabling.
  disabled->SetEnabled(true);
  EXPECT_EQ(Camera::main(), disabled);
}

TEST(Screen, SafeAreaDefaultsToTheScreenAndAnExplicitOneIsClipped) {
  Screen::ResetSafeArea();
  Screen::SetSize(1080, 1920);
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 1920}));
  const auto before = Screen::generation();
  Screen::SetSafeArea({0, 100, 1080, 1700});
  EXPECT_GT(Screen::generation(), before);
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 100, 1080, 1700}));
  // The area spans y 100 to 1800, so a height of 1500 leaves 1400 of it.
  Screen::SetSize(1080, 1500);  // a smaller screen clips the explicit area
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 100, 1080, 1400}));
  const auto same = Screen::generation();
  Screen::SetSize(1080, 1500);  // no change, no new generation
  EXPECT_EQ(Screen::generation(), same);
  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 1500}));
  // Zero and negative sizes are raised to 1, which keeps width divided by height defined.
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
}

}  // namespace
}  // namespace orv::test
