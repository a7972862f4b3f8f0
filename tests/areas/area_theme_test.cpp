// The theme host: creation in game scenes, screen fitting, the title logo and the area look.
#include "areas/area_selector_ui.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/support/fx_scene.h"

namespace orv::test {
namespace {

// Boots a small scene from content each test writes first, then checks the object that fits
// camera, canvas and background to the screen, swaps title labels for a logo and recolours the
// board for an area. Files, save data and screen size go in before Boot(), which builds the scene
// from them; objects are looked up afterwards. Later changes arrive through Apply(), a scene load
// or a new screen size followed by a frame. ExpectBackgroundCovers() is shared by the fitting and
// recolouring tests, because a resize and a new picture both change the scale needed.
class AreaThemeTest : public FxScene {
 protected:
  void SetUp() override {
    FxScene::SetUp();
    // Runs ahead of the test body, so a test can still write its own "a1" before Boot().
    WriteChain({0, 100});
  }
  // Looked up afresh at each call, so after another Boot() the helpers reach the new scene's
  // objects instead of a stale pointer.
  Canvas* canvas() { return GameObject::Find("Canvas")->GetComponent<Canvas>(); }
  CanvasScaler* scaler() { return GameObject::Find("Canvas")->GetComponent<CanvasScaler>(); }
  SpriteRenderer* Renderer(const char* path) {
    return GameObject::Find(path)->GetComponent<SpriteRenderer>();
  }
  // The background covers the camera's view with a 2 % margin on its tighter side.
  void ExpectBackgroundCovers() {
    const glm::vec2 view = camera()->viewSize();
    const glm::vec2 size = bg()->sprite->boundsSize();
    // The larger ratio covers both axes; the smaller would leave bare bands. A view of 8 × 12 over
    // a picture of 4 × 8 gives ratios 2 and 1.5, so the scale is 2.04.
    const float s = 1.02f * std::max(view.x / size.x, view.y / size.y);
    EXPECT_NEAR(bg()->transform()->localScale().x, s, 1e-5f);
    // One factor for both axes keeps the picture undistorted.
    EXPECT_EQ(bg()->transform()->localScale().y, bg()->transform()->localScale().x);
    const glm::vec3 p = bg()->transform()->position();
    EXPECT_EQ(
        p, glm::vec3(camera()->transform()->position().x, camera()->transform()->position().y, 10));
  }
};

TEST_F(AreaThemeTest, GameScenesGetAThemeHostWithItsComponentsInOrder) {
  Boot();
  auto* theme = FindObjectOfType<AreaTheme>();
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme, AreaTheme::Instance());
  EXPECT_EQ(theme->gameObject()->name(), "AreaTheme");
  EXPECT_EQ(AreaTheme::GameCanvas(), canvas());
  std::vector<std::string> order;
  for (const auto& c : theme->gameObject()->components()) order.push_back(c->Type().name);
  // The whole list is compared, so adding, dropping or reordering a component on the host means
  // updating it here.
  const std::vector<std::string> expected = {"Transform",   "AreaTheme", "SpaceFX",
                                             "AudioSource", "Journey",   "AreaSelectorUI"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(fx()->gameObject(), theme->gameObject());
  EXPECT_EQ(fx()->cam.Get(), camera());

  // A reload builds a new host, and the statics follow it.
  engine->LoadScene(0);
  Frames(1);
  EXPECT_NE(AreaTheme::Instance(), nullptr);
  // The old pointer is only compared, not dereferenced, since its object goes with the old scene.
  EXPECT_NE(AreaTheme::Instance(), theme);
  EXPECT_EQ(SpaceFX::Instance()->gameObject(), AreaTheme::Instance()->gameObject());
  EXPECT_EQ(Journey::Instance()->gameObject(), AreaTheme::Instance()->gameObject());
}

TEST_F(AreaThemeTest, ScenesWithoutAGameManagerGetNone) {
  nlohmann::json scene = nlohmann::json::parse(FxSceneJson);
  // Relies on the managers being the last entry of the scene's object list; an object appended
  // after them would be erased in their place.
  scene["objects"].erase(scene["objects"].size() - 1);  // the managers
  Write("Scenes/Fx.json", scene.dump());
  Boot();
  EXPECT_EQ(FindObjectOfType<AreaTheme>(), nullptr);
  EXPECT_EQ(FindObjectOfType<SpaceFX>(), nullptr);
}

// 9:16 keeps the design view and matches width; 9:19.5 gets a taller view; 3:4 matches height.
TEST_F(AreaThemeTest, FitsCameraCanvasAndBackgroundToTheScreen) {
  struct Case {
    int w, h;
    float orthoSize, match;
    glm::vec2 canvasSize;
  };
  // The second case is 2340 / 1080 = 2.1667 against 16 / 9 = 1.7778, a ratio of 1.21875, and the
  // view grows by it. With match 0 the canvas stays 520 wide; with match 1 it stays 924 high, so
  // 1536 × 2048 gives a width of 693.
  const Case cases[] = {{1080, 1920, 6.35f, 0, {520, 1920 * 520.0f / 1080}},
                        {1080, 2340, 6.35f * 1.21875f, 0, {520, 2340 * 520.0f / 1080}},
                        {1536, 2048, 6.35f, 1, {1536 * 924.0f / 2048, 924}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    screenSize = {c.w, c.h};
    // Without the reset the inset of the tall case would carry over into the tablet case.
    safeArea.reset();
    // This leaves 102 pixels free at each end, yet the expected sizes use the full 2340: the safe
    // area must not affect the fit.
    if (c.h == 2340) safeArea = ScreenRect{0, 102, 1080, 2136};  // a notch and a home bar
    Boot();
    Frames(1);
    EXPECT_NEAR(camera()->orthographicSize, c.orthoSize, 1e-5f);
    EXPECT_EQ(scaler()->uiScaleMode, UiScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler()->referenceResolution, glm::vec2(520, 924));
    EXPECT_EQ(scaler()->matchWidthOrHeight, c.match);
    EXPECT_NEAR(canvas()->size().x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(canvas()->size().y, c.canvasSize.y, 0.01f);
    ExpectBackgroundCovers();
  }
}

TEST_F(AreaThemeTest, AResizeRefitsInTheNextFrame) {
  Boot();
  Frames(1);
  auto* theme = AreaTheme::Instance();
  EXPECT_EQ(theme->lastScreenSize, glm::ivec2(1080, 1920));
  Screen::SetSize(1080, 2340);
  Frames(1);
  EXPECT_EQ(theme->lastScreenSize, glm::ivec2(1080, 2340));
  // 6.35 × 1.21875 = 7.7390625, the same view as booting at this size.
  EXPECT_NEAR(camera()->orthographicSize, 7.739f, 1e-3f);
  ExpectBackgroundCovers();
  Screen::SetSize(1536, 2048);  // turned to a tablet
  Frames(1);
  // Back to exactly 6.35 after the taller view, so each fit must start from the design size and
  // not from the camera's current one.
  EXPECT_FLOAT_EQ(camera()->orthographicSize, 6.35f);
  EXPECT_EQ(scaler()->matchWidthOrHeight, 1);
  ExpectBackgroundCovers();
}

TEST_F(AreaThemeTest, TitleLabelsGiveWayToTheLogoOnlyTheOutermostGettingOne) {
  Boot();
  auto* title = GameObject::Find("Canvas/StartPanel/Title")->GetComponent<Text>();
  auto* shadow = GameObject::Find("Canvas/StartPanel/Title/Shadow")->GetComponent<Text>();
  auto* subtitle = GameObject::Find("Canvas/StartPanel/Subtitle")->GetComponent<Text>();
  EXPECT_FALSE(title->enabled());
  // Only the label is switched off. The logo is a child of this object and would vanish with it if
  // the object were inactive.
  EXPECT_TRUE(title->gameObject()->activeSelf());
  EXPECT_FALSE(shadow->enabled());
  EXPECT_TRUE(subtitle->enabled());
  EXPECT_EQ(subtitle->gameObject()->transform()->childCount(), 0);
  // The shadow label is hidden too but sits inside the title, so a logo here would draw the
  // picture twice.
  EXPECT_EQ(GameObject::Find("Canvas/StartPanel/Title/Shadow/Logo"), nullptr);

  GameObject* logo = GameObject::Find("Canvas/StartPanel/Title/Logo");
  ASSERT_NE(logo, nullptr);
  auto* image = logo->GetComponent<UiImage>();
  ASSERT_NE(image, nullptr);
  const auto sprite = Resources::Load<Sprite>("Branding/LogoTitle");
  EXPECT_EQ(image->sprite.Get(), sprite.get());
  EXPECT_TRUE(image->preserveAspect);
  EXPECT_FALSE(image->raycastTarget);
  auto* rt = dynamic_cast<RectTransform*>(logo->transform());
  EXPECT_EQ(rt->anchorMin(), glm::vec2(0.5f));
  EXPECT_EQ(rt->anchorMax(), glm::vec2(0.5f));
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0));
  // 95 % of 420 is 399, and the height follows the picture: one of 1000 × 250 would be 99.75 high.
  const float width = 420 * 0.95f;
  EXPECT_FLOAT_EQ(rt->size().x, width);
  EXPECT_FLOAT_EQ(rt->size().y, width * static_cast<float>(sprite->height()) /
                                    static_cast<float>(sprite->width()));
}

TEST_F(AreaThemeTest, ApplyColoursCameraBackgroundAndCirclesAndTheirDirectChildren) {
  // Every colour differs, so a part painted with another part's colour fails the test.
  WriteArea({{"id", "a1"},
             {"order", 1},
             {"requiredScore", 100},
             {"cameraColor", "#102030"},
             {"background", "sprite:Backgrounds/wide"},
             {"backgroundTint", "#80FF80"},
             {"circleColor", "#FF0000"},
             {"strokeColor", "#00FF00"},
             {"middleCircleColor", "#0000FF"}});
  Boot();
  const AreaData& area = *Areas::All()[1];
  AreaTheme::Instance()->Apply(area);
  EXPECT_EQ(camera()->backgroundColor, area.cameraColor);
  EXPECT_EQ(bg()->sprite.Get(), area.background.Get());
  EXPECT_EQ(bg()->color, area.backgroundTint);
  ExpectBackgroundCovers();
  // Read after Apply() and checked against the circle colour. The Inner and Inner/Stroke rows
  // below reuse this value, so the scene must give all three the same starting colour.
  const Color untouched = Renderer("Board/Circle1/Halo")->color;
  EXPECT_NE(untouched, area.circleColor);
  struct Case {
    const char* path;
    Color color;
  };
  // StrokeOuter and MiddleCircleDisc show that longer names starting with the part's name count as
  // well. Inner/Stroke has a matching name but is a grandchild of the circle, so it keeps its
  // colour.
  const Case cases[] = {{"Board/Circle1", area.circleColor},
                        {"Board/Circle1/Stroke", area.strokeColor},
                        {"Board/Circle1/MiddleCircle", area.middleCircleColor},
                        {"Board/Circle1/Halo", untouched},
                        {"Board/Circle2/StrokeOuter", area.strokeColor},
                        {"Board/Circle2/MiddleCircleDisc", area.middleCircleColor},
                        {"Board/Circle2/Inner", untouched},
                        {"Board/Circle2/Inner/Stroke", untouched},
                        {"Board/Centre", area.circleColor},
                        {"Board/Centre/Stroke", area.strokeColor}};
  for (const Case& c : cases) EXPECT_EQ(Renderer(c.path)->color, c.color) << c.path;
}

TEST_F(AreaThemeTest, ApplyingAnAreaWithoutAPictureKeepsItButTakesTheTint) {
  WriteArea({{"id", "a1"}, {"order", 1}, {"requiredScore", 100}, {"backgroundTint", "#336699"}});
  Boot();
  const Sprite* before = bg()->sprite.Get();
  // Guards the comparison below, which would also hold if there had been no picture at all.
  ASSERT_NE(before, nullptr);
  AreaTheme::Instance()->Apply(*Areas::All()[1]);
  EXPECT_EQ(bg()->sprite.Get(), before);
  EXPECT_EQ(bg()->color, Areas::All()[1]->backgroundTint);
}

TEST_F(AreaThemeTest, ApplySwitchesTheMusicToTheAreasClipOrBackToTheTheme) {
  WriteSfx("OrvantaTheme", "Audio/Music");
  WriteSfx("Far", "Audio/Music");
  WriteArea(
      {{"id", "a1"}, {"order", 1}, {"requiredScore", 100}, {"music", "clip:Audio/Music/Far"}});
  Boot();
  AudioSource* music = audioManager()->backgroundMusicSource();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->clip(), nullptr);
  EXPECT_EQ(music->clip()->Name(), "OrvantaTheme");  // a0 has no music of its own
  AreaTheme::Instance()->Apply(*Areas::All()[1]);
  EXPECT_EQ(music->clip()->Name(), "Far");
  // Going back matters as much as going out: an area without music must bring the theme back
  // instead of leaving the previous clip on.
  AreaTheme::Instance()->Apply(*Areas::All()[0]);
  EXPECT_EQ(music->clip()->Name(), "OrvantaTheme");
}

TEST_F(AreaThemeTest, CreationAppliesTheSelectedArea) {
  WriteArea({{"id", "a1"},
             {"order", 1},
             {"requiredScore", 100},
             {"cameraColor", "#102030"},
             {"background", "sprite:Backgrounds/wide"}});
  // Both are saved before Boot(), and the test makes no Apply() call, so the look checked below
  // can only come from the host's creation.
  SaveSystem::UnlockArea("a1");
  SaveSystem::SetSelectedArea("a1");
  Boot();
  EXPECT_EQ(camera()->backgroundColor, Areas::All()[1]->cameraColor);
  EXPECT_EQ(bg()->sprite.Get(), Areas::All()[1]->background.Get());
  EXPECT_EQ(Journey::RunAreaId(), "a1");
}

}  // namespace
}  // namespace orv::test
