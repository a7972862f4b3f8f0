/*
 * Checks scrolling from its two math helpers up to a whole view driven by input. Some tests call
 * Step with a chosen time step to examine inertia and the elastic return by themselves; others run
 * complete frames, with or without queued pointer events. Results are read from the content's
 * anchored y, where 0 shows the top and 600 the bottom of the 900-high content in its 300-high
 * view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace orv::test {
namespace {

TEST(ScrollMath, RubberBandAtOneViewIsAboutAThirdOfIt) {
  for (float view : {100.0f, 300.0f, 924.0f}) {
    // The ratio is the same for each view size and the sign follows the drag: a 300 view gives
    // about 106.4. The tolerance scales with the view.
    EXPECT_NEAR(RubberDelta(view, view), 0.3548f * view, 1e-3f * view) << view;
    EXPECT_NEAR(RubberDelta(-view, view), -0.3548f * view, 1e-3f * view) << view;
  }
  EXPECT_FLOAT_EQ(RubberDelta(0, 100), 0);
  EXPECT_FLOAT_EQ(RubberDelta(50, 0), 0);
}

TEST(ScrollMath, SmoothDampNeverOvershoots) {
  struct Case {
    float current, target, velocity, smoothTime, dt;
  };
  const Case cases[] = {
      {0, 100, 0, 0.1f, 1.0f / 60}, {0, 100, 5000, 0.1f, 1.0f / 60},  // flung at the target
      {0, 100, 0, 0.1f, 1.0f},      {100, 0, -9000, 0.1f, 0.2f},      // long frames
      {0, -40, 0, 0.0f, 1.0f / 30}, {10, 10, 300, 0.1f, 1.0f / 60},   // zero smooth time; at rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.current << " -> " << c.target << " v " << c.velocity << " dt " << c.dt);
    float x = c.current, v = c.velocity;
    for (int i = 0; i < 200; ++i) {
      // The same x and v go into each step, and a single value outside the start–target range ends
      // the test. In the at-rest case that range is one point, so even a velocity of 300 may not
      // move it.
      x = SmoothDamp(x, c.target, v, c.smoothTime, c.dt);
      const float lo = std::min(c.current, c.target), hi = std::max(c.current, c.target);
      ASSERT_GE(x, lo - 1e-4f);
      ASSERT_LE(x, hi + 1e-4f);
    }
    EXPECT_NEAR(x, c.target, 1e-3f);
  }
}

// A 300 × 300 view at the screen centre, content 300 × 900 anchored to the view's top.
struct ScrollFixture : UiFixture {
  // Members initialise in declaration order, and each rect needs the one above it as parent, so
  // this order must stay.
  Canvas* canvas = MakeCanvas();
  RectTransform* view =
      MakeRect("View", canvas->transform(), {0, 0}, {0, 0}, {270, 480}, {300, 300});
  RectTransform* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 900}, {.5f, 1});
  ScrollView* scroll = nullptr;
  ScrollFixture() {
    view->gameObject()->AddComponent<UiImage>();
    view->gameObject()->AddComponent<RectMask>();
    scroll = view->gameObject()->AddComponent<ScrollView>();
    scroll->content = content;
  }
};

TEST(ScrollView, VelocityUnderOneSnapsToZero) {
  ScrollFixture f;
  f.content->SetAnchoredPosition({0, 300});  // well inside the bounds
  f.scroll->SetVelocity({0, 0.9f});
  f.scroll->Step(1.0f / 60);
  EXPECT_EQ(f.scroll->velocity(), glm::vec2(0));
  EXPECT_FLOAT_EQ(f.content->anchoredPosition().y, 300);
  // A real fling decays by the deceleration rate per second.
  f.scroll->SetVelocity({0, 500});
  f.scroll->Step(0.5f);
  EXPECT_NEAR(f.scroll->velocity().y, 500 * std::pow(0.135f, 0.5f), 1e-2f);
  // The velocity decays before it moves the content: 500 × √0.135 ≈ 183.7, then 300 + 183.7 × 0.5
  // ≈ 391.9.
  EXPECT_NEAR(f.content->anchoredPosition().y, 300 + f.scroll->velocity().y * 0.5f, 1e-2f);
}

TEST(ScrollView, ElasticOvershootReturnsWithoutPassingTheEdge) {
  ScrollFixture f;
  f.content->SetAnchoredPosition({0, -80});  // pulled down past the top
  float last = -80;
  for (int i = 0; i < 120; ++i) {
    f.scroll->Step(1.0f / 60);
    const float y = f.content->anchoredPosition().y;
    // Each step must move towards the edge or hold still; the next check forbids crossing it.
    ASSERT_GE(y, last - 1e-4f);
    ASSERT_LE(y, 0.0f + 1e-3f);
    last = y;
  }
  EXPECT_NEAR(last, 0, 0.05f);
  EXPECT_EQ(f.scroll->velocity().y, 0);
}

TEST(ScrollView, DragPastTheEdgeIsDampedAndItMovesWhilePaused) {
  ScrollFixture f;
  Time::SetTimeScale(0);
  // Press, cross the threshold, then pull the content 300 (one view) down past its top.
  f.queue.PushDown({270, 480});
  f.queue.PushMove({270, 470});
  // The drag counts from 470, where the threshold was crossed, not from the press at 480: 470 −
  // 170 = 300.
  f.queue.PushMove({270, 170});
  f.Frame();
  EXPECT_NEAR(f.content->anchoredPosition().y, -RubberDelta(300, 300), 0.05f);
  f.queue.PushUp({270, 170});
  f.Frames(60);
  EXPECT_NEAR(f.content->anchoredPosition().y, 0, 0.05f);  // sprang back on real time
  // The time scale is global, so leaving it at 0 would carry over into later tests.
  Time::SetTimeScale(1);
}

TEST(ScrollView, ContentSmallerThanTheViewDoesNotScroll) {
  ScrollFixture f;
  f.content->SetSizeDelta({0, 100});
  f.scroll->SetVelocity({0, 800});
  f.Frames(30);
  EXPECT_NEAR(f.content->anchoredPosition().y, 0, 0.05f);
  // With no scroll range there is no ratio to compute, so the position reads as the middle.
  EXPECT_FLOAT_EQ(f.scroll->normalizedPosition().y, 0.5f);
}

TEST(ScrollView, NormalizedPositionRunsFromBottomToTop) {
  ScrollFixture f;
  f.scroll->SetNormalizedPosition({0, 0});
  // 0 is the bottom: the content has moved up by 900 − 300 = 600.
  EXPECT_NEAR(f.content->anchoredPosition().y, 600, 1e-3f);
  f.scroll->SetNormalizedPosition({0, 1});
  EXPECT_NEAR(f.content->anchoredPosition().y, 0, 1e-3f);
  f.scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(f.scroll->normalizedPosition().y, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace orv::test
