// The star map on the game's own scene: the area button under the logo, the panel and its card
// column, choosing and refusing planets, dragging and wheeling the column with real pointer
// events, and catalogues of one and of thirty areas.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "areas/area_selector_ui.h"
#include "areas/area_theme.h"
#include "areas/journey.h"
#include "areas/upper_invariant.h"
#include "engine/audio/audio_system.h"
#include "engine/input/app_signals.h"
#include "engine/input/tap_router.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/outline.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"
#include "tests/support/flow_fixture.h"
#include "tests/support/many_areas_content.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

class SelectorTest : public FlowTest {
 protected:
  AudioSystem* audio = nullptr;  // owned by the engine
  fs::path content;              // a content folder of our own, when a test makes one

  void SetUp() override {
    FlowTest::SetUp();
    AudioOptions options;
    options.offline = true;
    audio = &InstallAudio(engine, options);
    input().Clear();
    InstallTapRouter(engine, input());
    Frames(2);  // built, then laid out one frame later
    TakeSoundLog(engine);
  }
  void TearDown() override {
    if (!content.empty()) fs::remove_all(content);
    FlowTest::TearDown();
  }

  AreaSelectorUI* selector() { return FindObjectOfType<AreaSelectorUI>(); }
  RectTransform* Rect(const std::string& path) { return RectTransform::Of(Obj(path)->transform()); }
  int Heard(std::string_view name) {
    int n = 0;
    for (const SoundLogEntry& e : TakeSoundLog(engine)) n += e.name == name;
    return n;
  }
  void Open() {
    Press("/Canvas/StartPanel/AreaButton");
    Frames(1);
  }
  Text* CardText(int index, const char* child) {
    return selector()
        ->cards[static_cast<std::size_t>(index)]
        ->transform()
        ->Find(child)
        ->gameObject()
        ->GetComponent<Text>();
  }
  // The centre of a UI object in engine pixels.
  glm::vec2 ScreenCentre(GameObject* go) {
    RectTransform* rt = RectTransform::Of(go->transform());
    return glm::vec2(rt->TransformPoint(glm::vec3(rt->rect().center(), 0)));
  }
  // Pointer events as the platform delivers them; the queue outlives every test's engine.
  static InputQueue& input() {
    static InputQueue queue;
    return queue;
  }

  // A copy of the game's content with `count` planets (see many_areas_content.h); every third one
  // doubles points.
  void UseAreas(int count, const std::function<void(nlohmann::json&, int)>& tweak = {}) {
    content = fs::temp_directory_path() / ("orv-areas-" + std::to_string(::getpid()));
    WriteManyAreasContent(content, count, [&](nlohmann::json& a, int i) {
      a["scoreMultiplier"] = i % 3 == 2 ? 2 : 1;
      if (tweak) tweak(a, i);
    });
    Resources::SetContentRoot(content);
    Areas::ResetForTests();
    Reload();
    Frames(1);
    TakeSoundLog(engine);
  }
};

TEST_F(SelectorTest, TheButtonNamesTheAreaUnderTheLogoPinnedBelowTheTopInset) {
  GameObject* button = Obj("/Canvas/StartPanel/AreaButton");
  EXPECT_EQ(button->parent(), Obj(StartPanel));
  const AreaData& area = Areas::Current();
  EXPECT_EQ(Label("/Canvas/StartPanel/AreaButton/Name")->text, ToUpperInvariant(area.displayName));
  const Color a = area.accentColor;
  EXPECT_EQ(button->GetComponent<UiImage>()->color,
            Color(a.r * 0.35f, a.g * 0.35f, a.b * 0.35f, 0.75f));
  EXPECT_EQ(Obj("/Canvas/StartPanel/AreaButton/Icon")->GetComponent<UiImage>()->enabled(),
            area.icon.Get() != nullptr);
  // The whole screen is safe: centres 92 (logo) and 168 (button) below the panel's top.
  RectTransform* rect = Rect("/Canvas/StartPanel/AreaButton");
  EXPECT_EQ(rect->anchorMin(), glm::vec2(0.5f, 1));
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, -168));
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(250, 64));
  GameObject* logo = nullptr;
  for (int i = 0; i < Obj(StartPanel)->childCount(); ++i)
    if (Obj(StartPanel)->child(i)->name() == "Logo") logo = Obj(StartPanel)->child(i);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(RectTransform::Of(logo->transform())->anchoredPosition(), glm::vec2(0, -92));
  // Hidden panel, no cards yet, and the panel draws nothing while hidden.
  EXPECT_FALSE(Shown("/Canvas/AreaPanel"));
  EXPECT_TRUE(selector()->cards.empty());
}

TEST_F(SelectorTest, FindTitleTakesTheFirstTitleInHierarchyOrderAndPinToTopKeepsLocalValues) {
  RectTransform* root = CreateUiObject("Root", Obj("/Canvas")->transform());
  RectTransform* hidden = CreateUiObject("Hidden", root);
  hidden->gameObject()->SetActive(false);
  auto* first = CreateUiObject("First", hidden)->gameObject()->AddComponent<Text>();
  first->text = "\u00A0 orVanta\n";  // a case and white-space variant, on an inactive object
  first->SetEnabled(false);
  auto* second = CreateUiObject("Second", root)->gameObject()->AddComponent<Text>();
  second->text = "ORVANTA";
  EXPECT_EQ(AreaSelectorUI::FindTitle(root), first->rectTransform());
  first->text = "ORVANTA 2";
  EXPECT_EQ(AreaSelectorUI::FindTitle(root), second->rectTransform());
  second->text = "";
  EXPECT_EQ(AreaSelectorUI::FindTitle(root), nullptr);

  RectTransform* rect = CreateUiObject("Pinned", hidden);
  rect->SetLocalScale(glm::vec3(3));
  rect->SetSizeDelta({250, 64});
  AreaSelectorUI::PinToTop(rect, root, 168);
  EXPECT_EQ(rect->parent(), root);
  EXPECT_EQ(rect->anchorMin(), glm::vec2(0.5f, 1));
  EXPECT_EQ(rect->anchorMax(), glm::vec2(0.5f, 1));
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, -168));
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(250, 64));
  EXPECT_EQ(rect->localScale(), glm::vec3(1));
}

TEST_F(SelectorTest, ANotchMovesLogoAndButtonDownOnceAndLaterChangesMoveNothing) {
  const float cut = 90;  // pixels above the safe area on the 540 × 960 screen
  Screen::SetSafeArea({0, 0, 540, 960 - cut});
  Reload();
  Frames(1);
  const float scale = AreaTheme::GameCanvas()->scaleFactor();
  ASSERT_NEAR(scale, 540.0f / 520.0f, 1e-4f);
  RectTransform* button = Rect("/Canvas/StartPanel/AreaButton");
  EXPECT_NEAR(button->anchoredPosition().y, -(168 + cut / scale), 1e-3f);
  RectTransform* safe = Rect("/Canvas/AreaPanel/SafeArea");
  EXPECT_NEAR(safe->anchorMax().y, (960 - cut) / 960, 1e-6f);
  Screen::SetSafeArea({0, 0, 540, 700});
  Frames(3);
  EXPECT_NEAR(button->anchoredPosition().y, -(168 + cut / scale), 1e-3f);
  EXPECT_NEAR(safe->anchorMax().y, (960 - cut) / 960, 1e-6f);
}

TEST_F(SelectorTest, WithoutATitleTheButtonStartsHighOnTheStartPanelAndIsStillPinnedAFrameLater) {
  struct Case {
    bool titled;
    float cut;  // pixels above the safe area
  };
  // Runs after the theme host has swapped the title for the logo, before the selector starts.
  bool titled = true;
  engine.AddSceneLoadedHandler([this, &titled](int) {
    if (!titled) Label("/Canvas/StartPanel/SafeArea/Title")->text = "ORVANTA 2";
  });
  for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, 90}, Case{false, 90}}) {
    SCOPED_TRACE(testing::Message() << "titled " << c.titled << ", cut " << c.cut);
    Screen::SetSafeArea({0, 0, 540, 960 - c.cut});
    titled = c.titled;
    engine.LoadScene(0);
    Frames(2);  // loaded, then started: built but not yet laid out
    ASSERT_TRUE(selector()->areaButton);
    RectTransform* button = RectTransform::Of(selector()->areaButton->transform());
    RectTransform* title = Rect("/Canvas/StartPanel/SafeArea/Title");
    if (c.titled) {
      EXPECT_EQ(button->parent(), title->parent());
      EXPECT_EQ(button->anchorMin(), title->anchorMin());
      EXPECT_EQ(button->anchoredPosition(),
                title->anchoredPosition() - glm::vec2(0, title->rect().height() / 2 + 40));
    } else {
      EXPECT_EQ(button->parent(), Obj(StartPanel)->transform());
      EXPECT_EQ(button->anchorMin(), glm::vec2(0.5f, 0.75f));
      EXPECT_EQ(button->anchorMax(), glm::vec2(0.5f, 0.75f));
      EXPECT_EQ(button->anchoredPosition(), glm::vec2(0, 0));
    }
    EXPECT_EQ(button->sizeDelta(), glm::vec2(250, 64));
    Frames(1);
    const float inset = c.cut / AreaTheme::GameCanvas()->scaleFactor();
    EXPECT_EQ(button->parent(), Obj(StartPanel)->transform());
    EXPECT_EQ(button->anchorMin(), glm::vec2(0.5f, 1));
    EXPECT_EQ(button->anchorMax(), glm::vec2(0.5f, 1));
    EXPECT_NEAR(button->anchoredPosition().y, -(168 + inset), 1e-3f);
    // The logo is pinned only under a title that is found; otherwise it stays where it was made.
    if (c.titled) {
      RectTransform* logo = Rect("/Canvas/StartPanel/Logo");
      EXPECT_NEAR(logo->anchoredPosition().y, -(92 + inset), 1e-3f);
    } else {
      RectTransform* logo = Rect("/Canvas/StartPanel/SafeArea/Title/Logo");
      EXPECT_EQ(logo->anchorMin(), glm::vec2(0.5f, 0.5f));
      EXPECT_EQ(logo->anchoredPosition(), glm::vec2(0, 0));
    }
  }
}

TEST_F(SelectorTest, RightAfterEachOpeningTheColumnHoldsExactlyOneCardPerArea) {
  const int count = static_cast<int>(Areas::All().size());
  RectTransform* column = selector()->content.Get();
  for (int opening = 0; opening < 3; ++opening) {
    selector()->OpenPanel();  // no frame in between: the old cards must already be gone
    ASSERT_EQ(column->childCount(), count) << opening;
    ASSERT_EQ(selector()->cards.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < column->childCount(); ++i)
      EXPECT_EQ(column->GetChild(i)->gameObject(),
                selector()->cards[static_cast<std::size_t>(i)].Get());
  }
  Frames(1);
  EXPECT_EQ(column->childCount(), count);
}

TEST_F(SelectorTest, TheOutlineMarksTheCurrentIndexWhateverTheStoredSelectionSays) {
  Areas::Unlock(1);
  struct Case {
    const char* stored;
    int outlined;
  };
  for (const Case c :
       {Case{"", 0}, Case{"nowhere", 0}, Case{"ember", 0}, Case{"selene", 1}, Case{"SELENE", 0}}) {
    SCOPED_TRACE(c.stored);
    SaveSystem::SetSelectedArea(c.stored);
    Open();
    for (std::size_t i = 0; i < selector()->cards.size(); ++i)
      EXPECT_EQ(selector()->cards[i]->GetComponent<Outline>() != nullptr,
                static_cast<int>(i) == c.outlined)
          << i;
    selector()->ClosePanel();
  }
}

TEST_F(SelectorTest, AnAreaWithoutIconHidesItAndCardsWithoutTheRoundedSpriteArePlainRects) {
  UseAreas(3, [](nlohmann::json& a, int i) {
    if (i == 1) a.erase("icon");
  });
  Areas::Unlock(1);
  ASSERT_TRUE(Areas::Select(1));
  Reload();
  Frames(1);
  // The button names the icon-less area with its icon hidden.
  EXPECT_FALSE(Obj("/Canvas/StartPanel/AreaButton/Icon")->GetComponent<UiImage>()->enabled());
  EXPECT_EQ(Label("/Canvas/StartPanel/AreaButton/Name")->text, "PLANETA 1");
  // The game's scene itself draws with "UI/Rounded", so its absence is played by dropping it.
  selector()->rounded = nullptr;
  Open();
  for (std::size_t i = 0; i < 3; ++i) {
    GameObject* card = selector()->cards[i].Get();
    auto* image = card->GetComponent<UiImage>();
    EXPECT_EQ(image->sprite.Get(), nullptr) << i;
    EXPECT_EQ(image->imageType, ImageType::Simple) << i;
    EXPECT_EQ(image->color.a, 0.9f) << i;
    auto* icon = card->transform()->Find("Icon")->gameObject()->GetComponent<UiImage>();
    EXPECT_EQ(icon->enabled(), i != 1) << i;
    // The labels keep their places beside the hidden icon.
    for (const char* label : {"Name", "Info"}) {
      RectTransform* rect = RectTransform::Of(card->transform()->Find(label));
      EXPECT_EQ(rect->anchoredPosition().x, 64) << i << label;
      EXPECT_EQ(rect->sizeDelta().x, -150) << i << label;
    }
  }
}

TEST_F(SelectorTest, EachOpeningBuildsOneCardPerAreaWithOneOutlineOnTheSelectedOne) {
  const auto& all = Areas::All();
  ASSERT_GE(all.size(), 3u);
  Areas::Unlock(1);
  ASSERT_TRUE(Areas::Select(1));
  for (int opening = 0; opening < 2; ++opening) {
    Open();
    EXPECT_EQ(Heard(Sfx::PanelOpen), 1);
    EXPECT_TRUE(Shown("/Canvas/AreaPanel"));
    GameObject* column = Obj("/Canvas/AreaPanel/SafeArea/Scroll/Viewport/Content");
    ASSERT_EQ(column->childCount(), static_cast<int>(all.size()));
    for (int i = 0; i < column->childCount(); ++i) {
      GameObject* card = column->child(i);
      EXPECT_EQ(card->name(), "Card_" + all[static_cast<std::size_t>(i)]->id);
      auto* outline = card->GetComponent<Outline>();
      EXPECT_EQ(outline != nullptr, i == 1) << i;
      if (outline) {
        EXPECT_EQ(outline->effectColor, all[1]->accentColor);
        EXPECT_EQ(outline->effectDistance, glm::vec2(4, -4));
      }
      // The column lays cards out top to bottom, full width, 124 high, 14 apart.
      RectTransform* rt = RectTransform::Of(card->transform());
      EXPECT_NEAR(rt->rect().height(), AreaSelectorUI::CardHeight, 1e-3f);
      EXPECT_NEAR(rt->rect().width(), RectTransform::Of(column->transform())->rect().width(),
                  1e-3f);
    }
    // The panel draws over everything else on the canvas.
    GameObject* canvas = Obj("/Canvas");
    EXPECT_EQ(canvas->child(canvas->childCount() - 1)->name(), "AreaPanel");
    selector()->ClosePanel();
    EXPECT_EQ(Heard(Sfx::PanelClose), 1);
    Frames(10);  // past the sound repeat limit
  }
  selector()->ClosePanel();  // already hidden: silent
  EXPECT_EQ(Heard(Sfx::PanelClose), 0);
}

TEST_F(SelectorTest, CardsTellRecordsMultipliersAndWhatALockedPlanetTakes) {
  const auto& all = Areas::All();
  ASSERT_GE(all.size(), 3u);
  ASSERT_EQ(all[0]->scoreMultiplier, 1);
  ASSERT_GT(all[1]->scoreMultiplier, 1);
  Areas::Unlock(1);
  SaveSystem::SubmitScore(all[1]->id, 57);
  Open();
  EXPECT_EQ(CardText(0, "Name")->text, "1. " + ToUpperInvariant(all[0]->displayName));
  EXPECT_EQ(CardText(0, "Info")->text,
            all[0]->description + "\n<color=#FFD54A>RÉCORD 0</color>");  // never played
  EXPECT_EQ(CardText(1, "Info")->text,
            all[1]->description + "\n<color=#FFD54A>RÉCORD 57</color>   <color=#7CF3FF>PUNTOS x" +
                std::to_string(all[1]->scoreMultiplier) + "</color>");
  // Locked: the previous planet's name as stored, not upper-cased; its points from there.
  EXPECT_EQ(CardText(2, "Name")->text, "3. " + ToUpperInvariant(all[2]->displayName));
  EXPECT_EQ(CardText(2, "Info")->text, "BLOQUEADO\nViaja desde " + all[1]->displayName + ": haz " +
                                           std::to_string(Areas::PointsBetween(1, 2)) +
                                           " puntos en una partida");
  EXPECT_FLOAT_EQ(CardText(2, "Info")->color.a, 0.5f);
  EXPECT_FLOAT_EQ(CardText(1, "Info")->color.a, 0.85f);
  EXPECT_EQ(selector()->cards[2]->GetComponent<UiImage>()->color, Color(0.12f, 0.12f, 0.16f, 0.9f));
}

TEST_F(SelectorTest, ChoosingAnUnlockedPlanetChangesLookJourneyRecordsAndButton) {
  const AreaData& chosen = *Areas::All()[1];
  Areas::Unlock(1);
  SaveSystem::SubmitScore(chosen.id, 42);
  Open();
  TakeSoundLog(engine);
  selector()->OnCardClicked(1);
  EXPECT_EQ(Areas::CurrentIndex(), 1);
  EXPECT_EQ(Heard(Sfx::AreaSelect), 1);
  EXPECT_EQ(Camera::main()->backgroundColor, chosen.cameraColor);
  EXPECT_EQ(Journey::Instance()->startIndex, 1);
  EXPECT_EQ(Journey::RunAreaId(), chosen.id);
  EXPECT_EQ(Label(BestLabel)->text, "BEST 42");
  EXPECT_EQ(Label("/Canvas/StartPanel/AreaButton/Name")->text,
            ToUpperInvariant(chosen.displayName));
  EXPECT_FALSE(Shown("/Canvas/AreaPanel"));
  EXPECT_EQ(Heard(Sfx::PanelClose), 0);
  // The same planet again repeats the whole choice.
  Frames(10);  // past the sound repeat limit
  Open();
  TakeSoundLog(engine);
  selector()->OnCardClicked(1);
  EXPECT_EQ(Heard(Sfx::AreaSelect), 1);
  EXPECT_FALSE(Shown("/Canvas/AreaPanel"));
  // The next run starts there.
  Reload();
  EXPECT_EQ(Journey::Instance()->startIndex, 1);
  EXPECT_EQ(Camera::main()->backgroundColor, chosen.cameraColor);
}

TEST_F(SelectorTest, TappingTheSelectedCardAgainRepeatsTheWholeChoice) {
  const AreaData& chosen = *Areas::All()[1];
  Areas::Unlock(1);
  ASSERT_TRUE(Areas::Select(1));
  SaveSystem::SubmitScore(chosen.id, 42);
  Reload();
  Frames(1);
  Open();
  // Everything the choice sets is put out of step first; the tap must set each one again.
  Camera::main()->backgroundColor = Color(1, 0, 1, 1);
  Journey::Instance()->startIndex = 0;
  Label(BestLabel)->text = "BEST ?";
  Label("/Canvas/StartPanel/AreaButton/Name")->text = "?";
  Obj("/Canvas/StartPanel/AreaButton")->GetComponent<UiImage>()->color = Color(1, 1, 1, 1);
  TakeSoundLog(engine);
  selector()->cards[1]->GetComponent<Button>()->Press();
  EXPECT_EQ(Heard(Sfx::AreaSelect), 1);
  EXPECT_EQ(Camera::main()->backgroundColor, chosen.cameraColor);
  EXPECT_EQ(Journey::Instance()->startIndex, 1);
  EXPECT_EQ(Label(BestLabel)->text, "BEST 42");
  EXPECT_EQ(Label("/Canvas/StartPanel/AreaButton/Name")->text,
            ToUpperInvariant(chosen.displayName));
  const Color a = chosen.accentColor;
  EXPECT_EQ(Obj("/Canvas/StartPanel/AreaButton")->GetComponent<UiImage>()->color,
            Color(a.r * 0.35f, a.g * 0.35f, a.b * 0.35f, 0.75f));
  EXPECT_FALSE(Shown("/Canvas/AreaPanel"));
}

TEST_F(SelectorTest, ALockedPlanetRefusesWithItsSoundAndChangesNothing) {
  Open();
  const Color camera = Camera::main()->backgroundColor;
  TakeSoundLog(engine);
  selector()->OnCardClicked(2);
  EXPECT_EQ(Heard("sfx_not_enough"), 1);
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  EXPECT_EQ(Camera::main()->backgroundColor, camera);
  EXPECT_TRUE(Shown("/Canvas/AreaPanel"));
  // Without an audio manager in the scene the refusal is silent.
  Destroy(FindObjectOfType<AudioManager>());
  Frames(1);
  TakeSoundLog(engine);
  selector()->OnCardClicked(2);
  EXPECT_TRUE(TakeSoundLog(engine).empty());
  EXPECT_EQ(Areas::CurrentIndex(), 0);
}

TEST_F(SelectorTest, TheBackKeyClosesTheOpenMapAndOnlyThat) {
  Open();
  TakeSoundLog(engine);
  AppSignals::Of(engine).PushBack();
  Frames(1);
  EXPECT_FALSE(Shown("/Canvas/AreaPanel"));
  EXPECT_EQ(Heard(Sfx::PanelClose), 1);
  EXPECT_TRUE(Shown(StartPanel));
  EXPECT_EQ(Areas::CurrentIndex(), 0);
  Frames(10);                         // past the sound repeat limit
  AppSignals::Of(engine).PushBack();  // nothing left to close on the start screen
  Frames(1);
  EXPECT_TRUE(Shown(StartPanel));
  EXPECT_EQ(Heard(Sfx::PanelClose), 0);
}

TEST_F(SelectorTest, ALockedCardAsksForAtLeastOnePoint) {
  UseAreas(3, [](nlohmann::json& a, int i) { a["requiredScore"] = i == 2 ? 40 : 50; });
  Open();
  EXPECT_EQ(CardText(1, "Info")->text,
            "BLOQUEADO\nViaja desde Planeta 0: haz 1 puntos en una partida");
  EXPECT_EQ(CardText(2, "Info")->text,
            "BLOQUEADO\nViaja desde Planeta 1: haz 1 puntos en una partida");
}

TEST_F(SelectorTest, DraggingTheColumnScrollsItAndCancelsTheCardsClick) {
  Areas::Unlock(1);
  Areas::Unlock(3);
  Open();
  GameObject* card = selector()->cards[1].Get();
  RectTransform* column = selector()->content.Get();
  const glm::vec2 at = ScreenCentre(card);
  const float before = column->anchoredPosition().y;
  input().PushDown(at);
  input().PushMove(at + glm::vec2(0, 20));
  input().PushMove(at + glm::vec2(0, 120));
  Frames(1);
  input().PushUp(at + glm::vec2(0, 120));
  Frames(1);
  EXPECT_GT(column->anchoredPosition().y, before + 50);  // the column followed the finger up
  EXPECT_EQ(Areas::CurrentIndex(), 0);                   // and the card was not chosen
  EXPECT_TRUE(Shown("/Canvas/AreaPanel"));
  // A plain tap on a card in view, once the column is still, chooses it.
  Frames(90);
  input().PushTap(ScreenCentre(selector()->cards[3].Get()));
  Frames(1);
  EXPECT_EQ(Areas::CurrentIndex(), 3);
  EXPECT_FALSE(Shown("/Canvas/AreaPanel"));
}

TEST_F(SelectorTest, OneAreaLeavesTheSelectorInert) {
  UseAreas(1);
  ASSERT_EQ(Areas::All().size(), 1u);
  EXPECT_EQ(engine.FindPath("/Canvas/StartPanel/AreaButton", true), nullptr);
  EXPECT_EQ(engine.FindPath("/Canvas/AreaPanel", true), nullptr);
  EXPECT_FALSE(selector()->areaButton);
}

TEST_F(SelectorTest, ThirtyAreasScrollToTheLastCardWithoutOverlapAndClippedCardsTakeNoTaps) {
  UseAreas(30);
  for (int i = 1; i < 30; ++i) Areas::Unlock(i);
  Open();
  ASSERT_EQ(selector()->cards.size(), 30u);
  // Cards stack with the column's spacing and never overlap.
  for (std::size_t i = 1; i < 30; ++i) {
    const UiRect upper = RectTransform::Of(selector()->cards[i - 1]->transform())->WorldBounds();
    const UiRect lower = RectTransform::Of(selector()->cards[i]->transform())->WorldBounds();
    EXPECT_GT(upper.min.y, lower.max().y) << i;
  }
  RectTransform* viewport = Rect("/Canvas/AreaPanel/SafeArea/Scroll/Viewport");
  const UiRect view = viewport->WorldBounds();
  GameObject* last = selector()->cards[29].Get();
  // Below the viewport the last card is clipped: a tap there reaches nothing of the column.
  ASSERT_LT(RectTransform::Of(last->transform())->WorldBounds().max().y, view.min.y);
  UiSystem* ui = UiSystem::Of(engine);
  EXPECT_EQ(ui->events().PressHandlerAt({view.center().x, view.min.y - 20}), nullptr);
  // The wheel brings the last card into view, bottom edge within the viewport.
  const glm::vec2 middle = view.center();
  for (int i = 0; i < 200; ++i) input().PushWheel(middle, {0, -1});
  Frames(120);
  const UiRect lastBounds = RectTransform::Of(last->transform())->WorldBounds();
  EXPECT_GE(lastBounds.min.y, view.min.y - 1);
  EXPECT_LE(lastBounds.max().y, view.max().y);
  EXPECT_NEAR(FindObjectOfType<ScrollView>()->normalizedPosition().y, 0, 1e-3f);
  input().PushTap(ScreenCentre(last));
  Frames(1);
  EXPECT_EQ(Areas::CurrentIndex(), 29);
}

}  // namespace
}  // namespace orv::test
