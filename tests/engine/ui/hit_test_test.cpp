/*
 * Checks where a point on the screen lands, either by asking the UI for a raycast or by queuing
 * input and running a frame. Draw order, canvas order, groups, masks and scroll views decide which
 * graphic is hit; the tests then watch click counters, router statistics and scroll positions for
 * the result. Queued input takes effect in the frame run after it, so expectations about clicks
 * follow a `Frame`. The fixtures build on one another: a canvas with helpers first, then a scroll
 * view with a button inside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/tap_area.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// Sits beside a `TapArea` on the same object, so a tap that gets past the UI into the world shows
// up as a number.
class TapCounter : public Component {
  ORV_COMPONENT(TapCounter)

 public:
  int taps = 0;
  void OnTap() override { ++taps; }
};

// A 540 × 960 canvas at scale 1: canvas units are screen pixels, the centre is (270, 480).
struct RoutingFixture : UiFixture {
  // Member initialisers run after the base fixture is built, so the engine is there when the
  // canvas is made.
  Canvas* canvas = MakeCanvas();

  UiImage* Panel(const char* name, Transform* parent) {
    return MakeStretched(name, parent)->gameObject()->AddComponent<UiImage>();
  }
  // `at` places the box's centre, measured from the parent's bottom-left corner. It is a screen
  // position only when the parent is the canvas itself.
  UiImage* Box(const char* name, Transform* parent, glm::vec2 at, glm::vec2 size = {100, 100}) {
    return MakeRect(name, parent, {0, 0}, {0, 0}, at, size)->gameObject()->AddComponent<UiImage>();
  }
  // The listener keeps the raw `clicks` pointer, so the counter must stay valid for as long as the
  // button can be clicked.
  Button* MakeButton(const char* name, Transform* parent, glm::vec2 at, int* clicks) {
    UiImage* image = Box(name, parent, at);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }
  void Tap(glm::vec2 at) {
    queue.PushTap(at);
    Frame();
  }
};

TEST(UiRaycast, TopmostInDrawOrderWins) {
  RoutingFixture f;
  UiImage* a = f.Box("A", f.canvas->transform(), {100, 100});
  // A covers 50..150 on both axes and this child is centred on A's corner (50, 50), so it covers
  // 0..100. The point (100, 100) is exactly its top-right corner, and an edge counts as a hit.
  UiImage* aChild = f.Box("AChild", a->transform(), {0, 0});
  UiImage* b = f.Box("B", f.canvas->transform(), {100, 100});
  EXPECT_EQ(f.ui.Raycast({100, 100}), b);
  // The stack is peeled from the top, taking each graphic out in a different way: no raycast
  // target, inactive object, disabled component.
  b->raycastTarget = false;
  EXPECT_EQ(f.ui.Raycast({100, 100}), aChild);  // children draw over their parent
  aChild->gameObject()->SetActive(false);
  EXPECT_EQ(f.ui.Raycast({100, 100}), a);
  a->SetEnabled(false);
  EXPECT_EQ(f.ui.Raycast({100, 100}), nullptr);
  EXPECT_EQ(f.ui.Raycast({400, 400}), nullptr);
}

TEST(UiRaycast, CanvasSortingOrderBeatsSceneOrder) {
  RoutingFixture f;
  f.canvas->sortingOrder = 5;
  UiImage* front = f.Panel("Front", f.canvas->transform());
  Canvas* later = f.MakeCanvas("Later");
  f.Panel("Back", later->transform());
  EXPECT_EQ(f.ui.Raycast({10, 10}), front);
  // Order 6 now beats the first canvas's 5, so the same point no longer reaches `front`.
  later->sortingOrder = 6;
  EXPECT_NE(f.ui.Raycast({10, 10}), front);
}

TEST(UiRouting, AlphaZeroGroupStillBlocks) {
  RoutingFixture f;
  int clicks = 0;
  f.MakeButton("Button", f.canvas->transform(), {270, 480}, &clicks);
  UiImage* cover = f.Panel("Cover", f.canvas->transform());
  cover->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  cover->color.a = 0;
  EXPECT_EQ(f.ui.Raycast({270, 480}), cover);
  f.Tap({270, 480});
  EXPECT_EQ(clicks, 0);
  // The press counts as the UI's even though no button took it.
  EXPECT_EQ(f.router.stats().uiPresses, 1);
}

TEST(UiRouting, BlocksRaycastsFalsePassesThrough) {
  RoutingFixture f;
  int clicks = 0;
  Button* button = f.MakeButton("Button", f.canvas->transform(), {270, 480}, &clicks);
  GameObject* cover = MakeStretched("Cover", f.canvas->transform())->gameObject();
  cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  f.Panel("Inner", cover->transform());  // its graphics, however deep, let taps through
  // A raycast answers with the graphic that was hit, not with the button, hence the comparison
  // with the button's own graphic.
  EXPECT_EQ(f.ui.Raycast({270, 480}), button->GetComponent<Graphic>());
  f.Tap({270, 480});
  EXPECT_EQ(clicks, 1);
}

TEST(UiRouting, ALabelInsideAButtonRoutesToTheButton) {
  RoutingFixture f;
  int clicks = 0;
  Button* button = f.MakeButton("Button", f.canvas->transform(), {270, 480}, &clicks);
  auto* label = MakeStretched("Label", button->transform())->gameObject()->AddComponent<Text>();
  label->text = "¡Jugar!";
  // The label is what the ray hits, since it draws over the button's image; the click then goes to
  // the button above it in the hierarchy.
  EXPECT_EQ(f.ui.Raycast({270, 480}), label);
  f.Tap({270, 480});
  EXPECT_EQ(clicks, 1);
}

TEST(UiRouting, AShownPanelBlocksTheWorldBehindIt) {
  RoutingFixture f;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>();
  // Left at the origin, straight ahead of the camera, so it appears at the screen centre where the
  // taps land.
  GameObject* circle = GameObject::Create("Circle");
  circle->AddComponent<TapArea>();
  auto* counter = circle->AddComponent<TapCounter>();
  UiImage* panel = f.Panel("Panel", f.canvas->transform());
  panel->color = Color(0, 0, 0, 0.5f);

  f.Tap({270, 480});
  EXPECT_EQ(counter->taps, 0);
  panel->gameObject()->SetActive(false);
  f.Tap({270, 480});
  EXPECT_EQ(counter->taps, 1);
  // A graphic that is no tap target never blocks.
  panel->gameObject()->SetActive(true);
  panel->raycastTarget = false;
  f.Tap({270, 480});
  EXPECT_EQ(counter->taps, 2);
}

TEST(UiRouting, MasksClipWhatCanBeHit) {
  RoutingFixture f;
  UiImage* view = f.Box("View", f.canvas->transform(), {100, 100}, {100, 100});  // x 50..150
  view->gameObject()->AddComponent<RectMask>();
  // With the view itself out of the running, a hit here can come from nothing but the item.
  view->raycastTarget = false;
  UiImage* inside = MakeRect("Item", view->transform(), {.5f, .5f}, {.5f, .5f}, {60, 0}, {100, 40})
                        ->gameObject()
                        ->AddComponent<UiImage>();  // x 110..210, half outside the mask
  EXPECT_EQ(f.ui.Raycast({130, 100}), inside);
  // x 180 lies within the item (110..210) but past the mask's right edge at 150.
  EXPECT_EQ(f.ui.Raycast({180, 100}), nullptr);
  // Wholly outside: neither hit nor drawn.
  inside->rectTransform()->SetAnchoredPosition({200, 0});
  // The item is now centred on x 300, so the point is in its middle and the mask alone keeps it
  // from being hit.
  EXPECT_EQ(f.ui.Raycast({300, 100}), nullptr);
  f.Frame();
  EXPECT_EQ(f.ui.renderer().stats().graphics, 1u);  // the view itself
  EXPECT_EQ(f.ui.renderer().stats().culled, 1u);
}

// The view covers x 120..420 and y 330..630. Its content is 900 tall and hangs from the view's top
// edge, which leaves 600 units to scroll.
struct ScrollFixture : RoutingFixture {
  int clicks = 0;
  ScrollView* scroll = nullptr;
  Button* button = nullptr;
  ScrollFixture() {
    UiImage* view = Box("Scroll", canvas->transform(), {270, 480}, {300, 300});
    view->gameObject()->AddComponent<RectMask>();
    scroll = view->gameObject()->AddComponent<ScrollView>();
    RectTransform* content =
        MakeRect("Content", view->transform(), {0, 1}, {1, 1}, {0, 0}, {0, 900}, {.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    button = MakeButton("Button", content, {0, 0}, &clicks);
    // `MakeButton` anchors to the parent's bottom-left corner. Anchoring to the content's top
    // centre instead puts the button at 630 - 150 = 480, under the finger.
    auto* rt = button->GetComponent<Graphic>()->rectTransform();
    rt->SetAnchorMin({.5f, 1});
    rt->SetAnchorMax({.5f, 1});
    rt->SetAnchoredPosition({0, -150});  // at the view's centre
  }
};

TEST(UiRouting, DragOfTenPixelsInAScrollViewCancelsTheClick) {
  struct Case {
    float move;
    int clicks;
  };
  // Nine pixels still click and exactly ten do not. Even after 40 the finger, at y 520, is within
  // the button's original 430..530, so it is the drag that cancels the click, not leaving the
  // button.
  for (const Case c : {Case{9, 1}, Case{10, 0}, Case{40, 0}}) {
    ScrollFixture f;
    SCOPED_TRACE(c.move);
    f.queue.PushDown({270, 480});
    f.Frame();
    EXPECT_TRUE(f.button->pressed());
    f.queue.PushMove({270, 480 + c.move});
    f.Frame();
    f.queue.PushUp({270, 480 + c.move});
    f.Frame();
    EXPECT_EQ(f.clicks, c.clicks);
    EXPECT_FALSE(f.button->pressed());
  }
}

TEST(UiRouting, DraggingMovesTheContent) {
  ScrollFixture f;
  RectTransform* content = f.scroll->content.Get();
  f.queue.PushDown({270, 480});
  // These 20 pixels start the drag without moving the content. Counting from the press would give
  // 80 below, not 60.
  f.queue.PushMove({270, 500});
  f.queue.PushMove({270, 560});
  f.Frame();
  // The threshold is crossed at 500; the content follows the finger from there.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 60);
  EXPECT_TRUE(f.scroll->dragging());
  f.queue.PushUp({270, 560});
  f.Frame();
  EXPECT_FALSE(f.scroll->dragging());
}

TEST(UiRouting, TheWheelScrollsTheViewUnderTheMouseByItsSensitivityAndSpringsBack) {
  ScrollFixture f;
  RectTransform* content = f.scroll->content.Get();
  f.scroll->scrollSensitivity = 30;
  f.queue.PushWheel({270, 480}, {0, -2});  // two steps towards the player: further down the list
  f.Frame();
  // Two steps of 30 make 60; a negative wheel step moves the content up.
  EXPECT_NEAR(content->anchoredPosition().y, 60, 0.5f);
  f.queue.PushWheel({20, 20}, {0, -2});  // outside the view: nothing scrolls
  f.Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 60, 0.5f);
  // Five steps ask for 150, more than the 60 scrolled so far, so the content overshoots to below
  // 0.
  f.queue.PushWheel({270, 480}, {0, 5});  // past the top: elastic, back within a second
  f.Frame();
  EXPECT_LT(content->anchoredPosition().y, 0);
  f.Frames(60);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.05f);
  // The wheel turned right over the button, and that must not count as a click.
  EXPECT_EQ(f.clicks, 0);
}

TEST(UiClickObject, ClicksLikeAFingerAndSaysWhyNot) {
  RoutingFixture f;
  int clicks = 0;
  Button* button = f.MakeButton("Play", f.canvas->transform(), {270, 480}, &clicks);
  std::string error;
  EXPECT_TRUE(ClickObject(button->gameObject(), &error)) << error;
  // The click has happened by the time `ClickObject` returns; no frame is run here.
  EXPECT_EQ(clicks, 1);

  UiImage* cover = f.Box("Cover", f.canvas->transform(), {270, 480});
  EXPECT_FALSE(ClickObject(button->gameObject(), &error));
  // The message gives the hierarchy path of whatever is in the way.
  EXPECT_NE(error.find("/Canvas/Cover"), std::string::npos) << error;
  cover->gameObject()->SetActive(false);

  button->interactable = false;
  EXPECT_FALSE(ClickObject(button->gameObject(), &error));
  EXPECT_NE(error.find("interactable"), std::string::npos) << error;
  button->interactable = true;

  // Nothing covers this box, but it has no button to take a click.
  GameObject* plain = f.Box("Plain", f.canvas->transform(), {50, 50})->gameObject();
  EXPECT_FALSE(ClickObject(plain, &error));
  EXPECT_FALSE(ClickObject(GameObject::Create("World"), &error));
  EXPECT_NE(error.find("not a UI object"), std::string::npos) << error;
  EXPECT_EQ(clicks, 1);

  // tap-at goes through the input queue like a finger.
  f.router.TapAt({270, 480});
  // The cover is hidden and the button interactable again, so this tap gets through and makes the
  // second click.
  f.Frame();
  EXPECT_EQ(clicks, 2);
}

TEST(UiClickObject, ANonInteractableGroupAboveStopsTheClick) {
  RoutingFixture f;
  int clicks = 0;
  GameObject* panel = MakeStretched("Panel", f.canvas->transform())->gameObject();
  auto* group = panel->AddComponent<CanvasGroup>();
  group->interactable = false;
  Button* button = f.MakeButton("Button", panel->transform(), {270, 480}, &clicks);
  // The button's own flag is still on; `IsInteractable` also takes the groups above it into
  // account.
  EXPECT_FALSE(button->IsInteractable());
  f.Tap({270, 480});
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  f.Tap({270, 480});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace orv::test
