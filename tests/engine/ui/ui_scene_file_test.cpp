// UI declared in a scene file: rect fields from "rect", components with their fields, a button's
// click bound to a scene object's method, and copies of UI objects keeping their rect values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "engine/assets/scene_file.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// The counter lets a test tell not just that the bound method ran, but how many times clicks
// reached it.
class Flow : public Component {
  ORV_COMPONENT(Flow)

 public:
  int starts = 0;
  void StartButton() { ++starts; }
};

// The tests below repeat this scene's paths, sizes and texts, so they must change together. Play's
// targetGraphic is a full path to Play itself, which lets the copy test see whether the reference
// follows the copy. StartPanel is the canvas's one child and is stretched over it; the copy test
// relies on both facts.
const char* StartScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "Flow"}]},
  {"name": "Canvas", "rect": {},
   "components": [{"type": "Canvas", "sortingOrder": 1},
                  {"type": "CanvasScaler", "referenceResolution": [520, 924], "matchWidthOrHeight": 0.5}],
   "children": [
    {"name": "StartPanel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": "#00000099"}],
     "children": [
      {"name": "Title", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                 "anchoredPosition": [0, -120], "sizeDelta": [480, 120]},
       "components": [{"type": "Text", "text": "ORVANTA", "fontSize": 72, "bold": true, "color": "#FFFFFF",
                       "alignment": "MiddleCenter", "raycastTarget": false},
                      {"type": "Outline", "effectDistance": [2, -2]}]},
      {"name": "Play", "rect": {"anchoredPosition": [0, -40], "sizeDelta": [260, 96]},
       "components": [{"type": "Image", "sprite": "sprite:Button", "imageType": "Sliced"},
                      {"type": "Button", "targetGraphic": "#/Canvas/StartPanel/Play",
                       "onClick": [{"target": "#/Managers", "call": "Flow.StartButton"}]}],
       "children": [
        {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "components": [{"type": "Text", "text": "¡JUGAR!", "fontSize": 40, "alignment": "MiddleCenter",
                         "color": "#FFD54A", "outlineWidth": 0.25}]}]}]}]}]})";

class UiSceneFile : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folder.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("orv-ui-content-" + std::to_string(::getpid()));
  // Flow's method must be registered under the name the JSON calls before a scene is loaded, or
  // the onClick entry has nothing to bind to.
  void SetUp() override {
    TypeRegistry::Register<Flow>().Method("StartButton", &Flow::StartButton);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Scenes");
    // BadUiFieldsAreNamedErrors ends with ContentFailed() true, while the first test asserts that
    // it is false, so the state is reset before each test.
    ClearContentFailure();
    // Only the pixels of this sprite reach the disk. The border of 8 that the first test reads
    // back comes from the meta file written next, and leaves an 8 × 8 centre in the 24 × 24
    // picture.
    SavePng(root / "Button.png", UiSprite(24, 24, 255, 255, 255)->image);
    std::ofstream(root / "Button.meta.json") << R"({"border": [8, 8, 8, 8]})";
    std::ofstream(root / "Scenes/Start.json") << StartScene;
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // `f`'s engine reads the fixture's content folder.
  void UseContent(UiFixture& f) { Resources::Of(f.engine).root = root; }
};

TEST_F(UiSceneFile, BuildsACanvasWithAButtonThatClicksItsBinding) {
  UiFixture f(540, 960);
  UseContent(f);
  f.engine.AddScene("Start", SceneFromFile("Scenes/Start"));
  f.engine.LoadSceneNow(0);
  // Stops here if the scene did not load properly, since some of the lookups below are
  // dereferenced without a null check.
  ASSERT_FALSE(ContentFailed());
  f.Frame();

  GameObject* play = GameObject::Find("/Canvas/StartPanel/Play");
  ASSERT_NE(play, nullptr);
  auto* rt = dynamic_cast<RectTransform*>(play->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->sizeDelta(), glm::vec2(260, 96));
  auto* image = play->GetComponent<UiImage>();
  EXPECT_EQ(image->imageType, ImageType::Sliced);
  EXPECT_EQ(image->sprite->border, glm::vec4(8, 8, 8, 8));
  auto* button = play->GetComponent<Button>();
  EXPECT_EQ(button->target(), image);
  auto* label = GameObject::Find("/Canvas/StartPanel/Play/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "¡JUGAR!");
  EXPECT_GT(label->rebuildCount(), 0);

  Canvas* canvas = GameObject::Find("/Canvas")->GetComponent<Canvas>();
  // 540 / 520 is about 1.0385 and 960 / 924 about 1.0390; a match of 0.5 lands halfway between
  // them.
  EXPECT_NEAR(canvas->scaleFactor(), 1.0387f, 1e-3f);  // 540 × 960 against 520 × 924 at match 0.5

  // The title has nothing to click; the button clicks from its label or itself.
  std::string error;
  EXPECT_FALSE(ClickObject(GameObject::Find("/Canvas/StartPanel/Title"), &error));
  Flow* flow = GameObject::Find("/Managers")->GetComponent<Flow>();
  EXPECT_TRUE(ClickObject(GameObject::Find("/Canvas/StartPanel/Play/Label"), &error)) << error;
  EXPECT_TRUE(ClickObject(play, &error)) << error;
  // One click came through the label, which has no Button of its own, and one through Play itself.
  // The refused click on the title added nothing.
  EXPECT_EQ(flow->starts, 2);
}

TEST_F(UiSceneFile, CopiesKeepRectValuesUnderTheirNewParent) {
  UiFixture f(540, 960);
  UseContent(f);
  f.engine.AddScene("Start", SceneFromFile("Scenes/Start"));
  f.engine.LoadSceneNow(0);
  GameObject* play = GameObject::Find("/Canvas/StartPanel/Play");
  GameObject* copy = Instantiate(play, GameObject::Find("/Canvas")->transform());
  ASSERT_NE(copy, nullptr);
  auto* rt = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0, -40));
  EXPECT_EQ(rt->sizeDelta(), glm::vec2(260, 96));
  EXPECT_EQ(copy->transform()->GetSiblingIndex(), 1);  // the last sibling: drawn on top
  // The scene file gave the target as the original's path, so a copy that kept the reference
  // unchanged would tint Play instead of itself.
  EXPECT_EQ(copy->GetComponent<Button>()->target(), copy->GetComponent<UiImage>());  // remapped
  auto* label = copy->transform()->Find("Label")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(label->text, "¡JUGAR!");
  // The copy, on top, now takes the centre of both.
  std::string error;
  // StartPanel covers the whole canvas, so the same rect values under either parent give the same
  // place on screen. The copy therefore hides Play completely, and a click aimed at Play is
  // refused rather than passed to the copy.
  EXPECT_FALSE(ClickObject(play, &error));
  EXPECT_TRUE(ClickObject(copy, &error)) << error;
}

TEST_F(UiSceneFile, BadUiFieldsAreNamedErrors) {
  std::ofstream(root / "Scenes/Bad.json")
      << R"({"objects": [{"name": "Canvas", "rect": {"anchorMin": [0, 0], "bogus": 1}}]})";
  Log::SetQuiet(true);
  // Drops whatever was logged earlier, so that the count below covers this load alone.
  Log::TakeLines();
  UiFixture f;
  UseContent(f);
  f.engine.AddScene("Bad", SceneFromFile("Scenes/Bad"));
  f.engine.LoadSceneNow(0);
  EXPECT_TRUE(ContentFailed());
  const auto lines = Log::TakeLines();
  // One bad field must give one line, which names the object's path, the section and the field.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("object /Canvas: rect: unknown field 'bogus'"), std::string::npos)
      << lines[0];
  Log::SetQuiet(false);
}

}  // namespace
}  // namespace orv::test
