// The arrival banner a warp ends with: its lines, the pop-in and the fade.
#include "effects/fx_math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/support/fx_scene.h"

namespace orv::test {
namespace {

// Runs a whole warp, then steps frames by hand to check the banner's layout, visibility and
// timing. Each test first writes its areas, then calls WarpToBanner, which boots the scene, warps
// to the area at index 1 and returns the banner at the start of its life. From there scale and
// alpha are read straight from the object after a known number of frames. At least two areas must
// be written before the warp, or index 1 does not exist.
class BannerTest : public FxScene {
 protected:
  bool finished = false;

  // Warps to the second area during play (no panel shown) and stops in the frame the banner
  // appears.
  GameObject* WarpToBanner(bool panelShown = false) {
    Boot();
    engine->Frame(0.01);  // the game manager's start shows the start panel
    GameObject::Find("Canvas/StartPanel")->SetActive(panelShown);
    // The end callback sets the flag FramesUntil waits for, so stepping stops before any banner
    // time is spent and the scale is still 0.3.
    fx()->Warp(Areas::All()[1], nullptr, [this] { finished = true; });
    FramesUntil([&] { return finished; });
    return GameObject::Find("Canvas/AreaBanner");
  }
  // Walks the direct children in order and skips those without a Text, such as the plate, so index
  // 0 is the headline, 1 the name and 2 the multiplier if there is one.
  static std::vector<Text*> Lines(GameObject* banner) {
    std::vector<Text*> out;
    for (int i = 0; i < banner->childCount(); ++i)
      if (auto* label = banner->child(i)->GetComponent<Text>()) out.push_back(label);
    return out;
  }
};

TEST_F(BannerTest, ShowsTheHeadlineTheNameInCapitalsAndTheMultiplier) {
  WriteArea({{"id", "a0"}, {"order", 0}});
  WriteArea({{"id", "a1"},
             {"order", 1},
             {"displayName", "Clásico"},
             {"scoreMultiplier", 3},
             {"accentColor", "#FFD54A"}});
  WriteSfx("sfx_new_area");
  GameObject* banner = WarpToBanner();
  ASSERT_NE(banner, nullptr);
  auto* root = dynamic_cast<RectTransform*>(banner->transform());
  ASSERT_NE(root, nullptr);
  // Under the board (its circles sit at the world origin here), on a plate drawn first.
  EXPECT_EQ(root->anchorMin(), root->anchorMax());
  EXPECT_EQ(root->anchorMin().x, 0.5f);
  EXPECT_LT(root->anchorMin().y, 0.5f);
  EXPECT_GT(root->anchorMin().y, 0.0f);
  EXPECT_EQ(root->size(), glm::vec2(500, 160));
  ASSERT_GT(banner->childCount(), 0);
  EXPECT_EQ(banner->child(0)->name(), "Plate");
  EXPECT_EQ(banner->child(0)->GetComponent<Text>(), nullptr);
  ASSERT_NE(banner->GetComponent<CanvasGroup>(), nullptr);
  // Neither the group nor a label may catch taps, or the banner would block what lies under it.
  EXPECT_FALSE(banner->GetComponent<CanvasGroup>()->blocksRaycasts);

  const std::vector<Text*> lines = Lines(banner);
  ASSERT_EQ(lines.size(), 3u);
  struct Expected {
    const char* text;
    int size;
    glm::vec2 position;
  };
  const Expected expected[] = {
      {"¡NUEVA ÁREA!", 26, {0, 45}}, {"CLÁSICO", 64, {0, -10}}, {"PUNTOS x3", 26, {0, -65}}};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(lines[i], nullptr);
    EXPECT_EQ(lines[i]->gameObject()->name(), "Text");
    EXPECT_EQ(lines[i]->text, expected[i].text);
    EXPECT_EQ(lines[i]->fontSize, expected[i].size);
    EXPECT_EQ(lines[i]->rectTransform()->anchoredPosition(), expected[i].position);
    EXPECT_EQ(lines[i]->rectTransform()->size(), glm::vec2(600, 80));
    EXPECT_EQ(lines[i]->alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(lines[i]->raycastTarget);
  }
  // The headline takes the area's accent colour: FF gives 1 and D5 gives 213 / 255, about 0.835.
  EXPECT_NEAR(lines[0]->color.r, 1, 1e-6f);
  EXPECT_NEAR(lines[0]->color.g, 0xD5 / 255.0f, 1e-6f);
  EXPECT_EQ(lines[1]->color, Color(1, 1, 1, 1));
  EXPECT_TRUE(lines[1]->bold);
  EXPECT_FLOAT_EQ(lines[1]->outlineWidth, 0.25f);
  EXPECT_EQ(lines[1]->outlineColor, Color(0, 0, 0, 200.0f / 255.0f));
  EXPECT_EQ(lines[2]->color, Color(0.49f, 0.95f, 1, 1));
  const std::vector<std::string> sounds = Sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx_new_area@0.90"), sounds.end());
}

TEST_F(BannerTest, StaysInvisibleWhileAPanelIsShownAndKeepsItsTime) {
  WriteChain({0, 100});
  GameObject* banner = WarpToBanner(true);
  ASSERT_NE(banner, nullptr);
  auto* group = banner->GetComponent<CanvasGroup>();
  // Ten frames make 0.5 s, more than the 0.35 s pop-in, so a scale of 1 just after the panel
  // closes proves that time passed while hidden.
  for (int k = 0; k < 10; ++k) engine->Frame(0.05);
  EXPECT_EQ(group->alpha, 0);
  GameObject::Find("Canvas/StartPanel")->SetActive(false);
  engine->Frame(0.05);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_EQ(banner->transform()->localScale().x, 1);  // it kept running while hidden
}

TEST_F(BannerTest, AnAreaThatDoesNotMultiplyShowsTwoLines) {
  WriteChain({0, 100});
  GameObject* banner = WarpToBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(Lines(banner).size(), 2u);
  EXPECT_EQ(Lines(banner)[1]->text, "ÁREA 1");
}

TEST_F(BannerTest, PopsInWithAnOvershootStaysThenFadesAndGoes) {
  WriteChain({0, 100});
  GameObject* banner = WarpToBanner();
  ASSERT_NE(banner, nullptr);
  auto* group = banner->GetComponent<CanvasGroup>();
  auto scale = [&] { return banner->transform()->localScale().x; };
  EXPECT_FLOAT_EQ(scale(), 0.3f);
  EXPECT_EQ(group->alpha, 1);

  // Frames of 0.05 s from here: banner time t = 0.05 k.
  const double dt = 0.05;
  float largest = 0;
  for (int k = 1; k <= 48; ++k) {
    engine->Frame(dt);
    const float t = 0.05f * static_cast<float>(k);
    if (k == 2) {
      EXPECT_GT(scale(), 0.3f);
      EXPECT_NEAR(scale(), 0.3f + 0.7f * EaseOutBack(0.1f / 0.35f), 1e-4f);
    }
    // Only k = 1 to 6 count, up to 0.3 s, so the maximum comes from the pop-in alone.
    if (t < 0.34f) largest = std::max(largest, scale());
    // From 0.4 to 1.75 s the comparison is exact: the curve must end at 1, not merely come close.
    if (k >= 8 && k <= 35) {
      EXPECT_EQ(scale(), 1) << k;
      EXPECT_EQ(group->alpha, 1) << k;
    }
    if (k == 42) {
      EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    }
    if (k == 47) {
      ASSERT_NE(GameObject::Find("Canvas/AreaBanner"), nullptr);
    }
  }
  EXPECT_GT(largest, 1.05f);  // the overshoot, about 1.07 near 0.2 s
  // The banner must exist at 2.35 s and be gone at 2.45 s; the frame at 2.4 s is left open because
  // 0.05 has no exact binary form.
  engine->Frame(dt);
  EXPECT_EQ(GameObject::Find("Canvas/AreaBanner"), nullptr);
}

TEST_F(BannerTest, FreezesWhilePaused) {
  WriteChain({0, 100});
  GameObject* banner = WarpToBanner();
  ASSERT_NE(banner, nullptr);
  Time::SetTimeScale(0);
  // These 400 frames last 6.25 s, far beyond the banner's life, yet no banner time may pass.
  Frames(400);
  EXPECT_NE(GameObject::Find("Canvas/AreaBanner"), nullptr);
  EXPECT_FLOAT_EQ(banner->transform()->localScale().x, 0.3f);
}

}  // namespace
}  // namespace orv::test
