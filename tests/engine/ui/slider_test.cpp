/*
 * Drives a slider with queued finger input and with direct calls, then compares its value, the
 * anchors of its fill and knob, and the number of change notifications. A finger's x along the
 * track becomes a fraction from 0 to 1, and the listener added by the fixture counts what is
 * reported.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

// A 400 × 40 slider centred on a 540 × 960 screen (x 70 to 470), a fill and a knob.
struct SliderFixture : UiFixture {
  // Declaration order matters from here on: the track needs the canvas as its parent, and the fill
  // and knob need the track.
  Canvas* canvas = MakeCanvas();
  RectTransform* track =
      MakeRect("Slider", canvas->transform(), {0, 0}, {0, 0}, {270, 480}, {400, 40});
  // With no size of its own the fill spans exactly its anchors, so an `anchorMax().x` of 0.25
  // makes it 100 units wide.
  RectTransform* fill = MakeRect("Fill", track, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0.5f});
  RectTransform* knob = MakeRect("Knob", track, {1, 0.5f}, {1, 0.5f}, {0, 0}, {30, 30});
  Slider* slider = nullptr;
  int changes = 0;
  SliderFixture() {
    track->gameObject()->AddComponent<UiImage>();
    slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = knob;
    slider->onValueChanged.AddListener([this] { ++changes; });
  }
  // Screen x for a fraction of the track: 0.25 gives 170, and 1.4 gives 630, beyond the screen's
  // right edge.
  float X(float fraction) const { return 70 + 400 * fraction; }
};

TEST(Slider, APressJumpsToTheFingerAndADragFollowsIt) {
  SliderFixture f;
  Time::SetTimeScale(0);  // settings are changed while paused too
  f.queue.PushDown({f.X(0.25f), 480});
  f.Frame();
  EXPECT_NEAR(f.slider->value(), 0.25f, 1e-4f);
  EXPECT_TRUE(f.slider->held());
  EXPECT_NEAR(f.fill->anchorMax().x, 0.25f, 1e-4f);
  EXPECT_NEAR(f.knob->anchorMin().x, 0.25f, 1e-4f);
  // Past the threshold, then beyond the right end: the value stops at 1.
  f.queue.PushMove({f.X(0.25f) + 30, 490});
  // y 520 is above the track (460..500), but a held slider keeps following the finger's x.
  f.queue.PushMove({f.X(0.8f), 520});
  f.Frame();
  EXPECT_NEAR(f.slider->value(), 0.8f, 1e-4f);
  EXPECT_TRUE(f.slider->held());
  f.queue.PushMove({f.X(1.4f), 520});
  f.queue.PushUp({f.X(1.4f), 520});
  f.Frame();
  EXPECT_EQ(f.slider->value(), 1.0f);
  EXPECT_FALSE(f.slider->held());
  EXPECT_EQ(f.knob->localScale().x, 1.0f);
  // The values are 0.25, 0.325 (x 200), 0.8 and 1. Moving to 1.4 and lifting there add one change
  // between them.
  EXPECT_EQ(f.changes, 4);  // the press, the drag's start, its move, the end
  Time::SetTimeScale(1);
}

TEST(Slider, ValuesAreClampedSnappedAndOnlyChangesAreReported) {
  SliderFixture f;
  f.slider->step = 0.05f;
  // 0.43 is 8.6 steps and rounds to 9, giving 0.45; 0.44 lands on the same step, so it reports
  // nothing. NaN becomes 0.
  struct Case {
    float set, expected;
  } cases[] = {{0.43f, 0.45f}, {0.44f, 0.45f}, {-2, 0}, {7, 1}, {NAN, 0}, {0.024f, 0}};
  int expectedChanges = 0;
  float before = f.slider->value();
  for (const Case& c : cases) {
    f.slider->SetValue(c.set);
    EXPECT_NEAR(f.slider->value(), c.expected, 1e-5f) << c.set;
    if (std::fabs(c.expected - before) > 1e-6f) ++expectedChanges;
    before = f.slider->value();
    EXPECT_EQ(f.changes, expectedChanges) << c.set;
  }
  f.slider->SetValueWithoutNotify(0.6f);
  EXPECT_NEAR(f.fill->anchorMax().x, 0.6f, 1e-5f);
  EXPECT_EQ(f.changes, expectedChanges);
}

TEST(Slider, AFingerMovesNothingWhenItCannotInteract) {
  SliderFixture f;
  // Starting away from 0.1 means that any effect of the finger would show.
  f.slider->SetValueWithoutNotify(0.5f);
  f.slider->interactable = false;
  f.queue.PushDown({f.X(0.1f), 480});
  f.queue.PushUp({f.X(0.1f), 480});
  f.Frame();
  f.slider->interactable = true;
  // A canvas group above that says no (a panel fading out) stops it too.
  auto* group = f.canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  f.queue.PushDown({f.X(0.1f), 480});
  f.queue.PushUp({f.X(0.1f), 480});
  f.Frame();
  EXPECT_EQ(f.slider->value(), 0.5f);
  EXPECT_EQ(f.changes, 0);
}

}  // namespace
}  // namespace orv::test
