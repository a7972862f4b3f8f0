/*
 * Checks how a queued press becomes an OnTap call: which object wins, when the handler runs and
 * what the UI may take first. TapAt, TapObject and the queue's Push calls only add events; the
 * next engine frame offers each press to the UI tester, if one is set, and a declined press goes
 * to the topmost tap area under it. Results are read from a process-wide log, the router's stats
 * and the fake UI's record. The fixture clears that log when it is built, so entries from earlier
 * tests do not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/tap_area.h"
#include "engine/input/tap_router.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace orv::test {
namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Logs its taps and its first Update of each frame.
class TapLogger : public Component {
  ORV_COMPONENT(TapLogger)

 public:
  void OnTap() override { Log().push_back(gameObject()->name() + ".OnTap"); }
  void Update() override { Log().push_back(gameObject()->name() + ".Update"); }
};

// Taps again from inside its own tap.
class Retapper : public Component {
  ORV_COMPONENT(Retapper)

 public:
  TapRouter* router = nullptr;
  int taps = 0;
  void OnTap() override {
    ++taps;
    // This is the screen centre, where the test places the owner, so the new press hits the same
    // object again.
    router->TapAt({270, 480});
  }
};

// A UI that takes presses above `takeAbove` (engine pixels) and logs everything it sees.
class FakeUi : public UiHitTester {
 public:
  float takeAbove = 0;
  std::vector<std::string> seen;
  // Returning true keeps the press from the world. With takeAbove left at 0, each press above the
  // bottom edge is taken.
  bool OnPointerDown(glm::vec2 p, int id) override {
    seen.push_back("down " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " #" +
                   std::to_string(id));
    return p.y > takeAbove;
  }
  void OnPointerUp(glm::vec2 p, int) override { seen.push_back("up " + std::to_string(int(p.y))); }
  void OnPointerMove(glm::vec2 p, int) override {
    seen.push_back("move " + std::to_string(int(p.y)));
  }
};

// 540 × 960 with a camera of size 5 at the origin: 96 pixels a world unit, centre (270, 480).
struct TapFixture {
  Engine engine;
  InputQueue queue;
  TapRouter& router;
  // The engine and the queue are declared before the reference because the router is installed
  // from both of them.
  TapFixture() : router(InstallTapRouter(engine, queue)) {
    Log().clear();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // The camera looks towards positive z from here, so a smaller z is nearer: -1 lies in front of
    // 0.
    cam->transform()->SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  GameObject* Target(const char* name, glm::vec3 at, int sortingOrder, bool withRenderer = true) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<TapArea>();
    go->AddComponent<TapLogger>();
    if (withRenderer) go->AddComponent<SpriteRenderer>()->sortingOrder = sortingOrder;
    return go;
  }
  void Frame() { engine.Frame(1.0 / 60.0); }
  // Drops the Update entries but keeps the taps in the order they happened.
  std::vector<std::string> Taps() const {
    std::vector<std::string> taps;
    for (const auto& s : Log())
      if (s.ends_with(".OnTap")) taps.push_back(s);
    return taps;
  }
};

using Strings = std::vector<std::string>;

struct TopmostCase {
  const char* what;
  int orderA;
  float zA;
  int orderB;
  float zB;
  const char* winner;  // A is created first
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description instead of
// its raw bytes.
void PrintTo(const TopmostCase& c, std::ostream* os) { *os << c.what; }

class TapTopmost : public ::testing::TestWithParam<TopmostCase> {};

TEST_P(TapTopmost, OnlyTheTopmostOverlappingAreaGetsTheTap) {
  const TopmostCase c = GetParam();
  TapFixture f;
  f.Target("A", {0, 0, c.zA}, c.orderA);
  // B sits 0.2 units, or 19.2 pixels, to the right. The press at the centre is still inside both
  // radii of 0.5 units, so the ranking has to decide.
  f.Target("B", {0.2f, 0, c.zB}, c.orderB);
  f.router.TapAt({270, 480});
  f.Frame();
  EXPECT_EQ(f.Taps(), Strings{std::string(c.winner) + ".OnTap"}) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TapTopmost,
    ::testing::Values(TopmostCase{"higher sorting order wins", 3, 0, 1, 0, "A"},
                      TopmostCase{"higher sorting order wins even when farther", 1, 0, 2, 5, "B"},
                      TopmostCase{"equal orders: nearer z wins", 0, -1, 0, 0, "A"},
                      TopmostCase{"equal orders: nearer z wins (later object)", 0, 2, 0, 1, "B"},
                      TopmostCase{"full tie: later in scene order wins", 0, 0, 0, 0, "B"}));

TEST(TapRouter, SortingOrderCountsChildrenAndObjectsWithoutRenderersRankLowest) {
  TapFixture f;
  // A's own order is 0, but its child raises it to 9, which beats B's 5. Without the child it
  // falls back to 0 and B wins.
  GameObject* a = f.Target("A", {0, 0, 0}, 0);
  GameObject* child = GameObject::Create("Child", a->transform());
  child->AddComponent<SpriteRenderer>()->sortingOrder = 9;
  f.Target("B", {0, 0, 0}, 5);
  f.Target("Bare", {0, 0, -5}, 0, false);  // nearest, but draws nothing
  f.router.TapAt({270, 480});
  f.Frame();
  EXPECT_EQ(f.Taps(), Strings{"A.OnTap"});
  child->SetActive(false);  // an inactive child's renderer does not count
  Log().clear();
  f.router.TapAt({270, 480});
  f.Frame();
  EXPECT_EQ(f.Taps(), Strings{"B.OnTap"});
}

TEST(TapRouter, OnTapRunsBeforeUpdateOncePerPressOnEveryEnabledComponent) {
  TapFixture f;
  GameObject* a = f.Target("A", {0, 0, 0}, 0);
  auto* off = a->AddComponent<TapLogger>();
  // This second logger sits on the same object, so calling it despite being disabled would show up
  // as an extra "A.OnTap" or "A.Update".
  off->SetEnabled(false);
  f.Frame();
  Log().clear();
  f.router.TapAt({270, 480});
  f.Frame();
  EXPECT_EQ(Log(), (Strings{"A.OnTap", "A.Update"}));
  Log().clear();
  f.queue.PushTap({270, 480});
  f.queue.PushTap({270, 480});  // two presses in one frame: two taps
  f.Frame();
  EXPECT_EQ(Log(), (Strings{"A.OnTap", "A.OnTap", "A.Update"}));
  Log().clear();
  f.Frame();  // nothing queued: nothing tapped
  EXPECT_EQ(Log(), (Strings{"A.Update"}));
}

TEST(TapRouter, MissesInactiveAndDisabledAreasDoNothing) {
  TapFixture f;
  GameObject* a = f.Target("A", {0, 0, 0}, 0);
  GameObject* b = f.Target("B", {0, 0, 0}, 1);
  b->SetActive(false);
  a->GetComponent<TapArea>()->SetEnabled(false);
  // Both objects are under this press, but B is inactive and A's area is disabled, so it counts as
  // a miss just like the next one.
  f.router.TapAt({270, 480});
  // 0.6 units are 57.6 pixels, while the radius of 0.5 reaches only 48.
  f.router.TapAt({270 + 96 * 0.6f, 480});  // outside the 0.5 radius of both
  f.Frame();
  EXPECT_TRUE(f.Taps().empty());
  EXPECT_EQ(f.router.stats().misses, 2);
  EXPECT_EQ(f.router.stats().worldTaps, 0);
}

TEST(TapRouter, RadiusScalesWithTheLargerLossyScaleAndFollowsTheOffset) {
  TapFixture f;
  GameObject* parent = GameObject::Create("P");
  parent->transform()->SetLocalScale({1, 2, 1});
  GameObject* a = f.Target("A", {0, 0, 0}, 0);
  a->transform()->SetParent(parent->transform(), false);
  a->transform()->SetLocalScale({0.5f, 1, 1});  // lossy (0.5, 2): radius 0.5 × 2 = 1
  // With a radius of 1 unit, 0.95 is just inside and 1.05 just outside.
  EXPECT_EQ(f.router.WorldObjectAt({270 + 96 * 0.95f, 480}), a);
  EXPECT_EQ(f.router.WorldObjectAt({270 + 96 * 1.05f, 480}), nullptr);
  a->GetComponent<TapArea>()->offset = {0, 1};  // local (0, 1) → world (0, 2)
  // The centre is now at world y 2, so the area spans 1 to 3 along this line: 2.9 hits, while
  // -0.5, a hit before the offset, misses.
  EXPECT_EQ(f.router.WorldObjectAt({270, 480 + 96 * 2.9f}), a);
  EXPECT_EQ(f.router.WorldObjectAt({270, 480 - 96 * 0.5f}), nullptr);
}

TEST(TapRouter, UiThatTakesThePressBlocksTheWorldAndSeesReleasesAndMoves) {
  TapFixture f;
  f.Target("A", {0, 0, 0}, 0);
  f.Target("Top", {0, 4, 0}, 0);  // at pixel y 864
  FakeUi ui;
  // Splits the screen for this test: the press at y 864 is taken by the UI and the one at 480 is
  // declined.
  ui.takeAbove = 800;
  f.router.SetUiHitTester(&ui);
  f.queue.PushDown({270, 864}, 3);
  f.queue.PushMove({270, 850}, 3);
  f.queue.PushUp({270, 850}, 3);
  f.router.TapAt({270, 480});  // below the UI: it declines, the world gets it
  f.Frame();
  EXPECT_EQ(f.Taps(), Strings{"A.OnTap"});
  // The UI also sees the release of the press it declined ("up 480"), so a UI tester must cope
  // with an up that follows no press of its own.
  EXPECT_EQ(ui.seen,
            (Strings{"down 270,864 #3", "move 850", "up 850",
                     "down 270,480 #" + std::to_string(PointerEvent::InjectedPointer), "up 480"}));
  EXPECT_EQ(f.router.stats().uiPresses, 1);
  EXPECT_EQ(f.router.stats().worldTaps, 1);
  f.router.SetUiHitTester(nullptr);
  // The same spot now reaches Top, which shows that only the UI had kept the first press from it.
  f.router.TapAt({270, 864});
  f.Frame();
  EXPECT_EQ(f.Taps(), (Strings{"A.OnTap", "Top.OnTap"}));
}

TEST(TapRouter, TapObjectTapsWhereThePlayerWouldAndExplainsRefusals) {
  TapFixture f;
  GameObject* a = f.Target("A", {1, 2, 0}, 0);
  a->GetComponent<TapArea>()->offset = {0.25f, 0};
  std::string why;
  ASSERT_TRUE(f.router.TapObject(a, &why)) << why;
  // One tap is a press and a release, hence two events.
  ASSERT_EQ(f.queue.size(), 2u);
  // The aim is the object's position plus the area's offset: x is 1 + 0.25 = 1.25 units, so 270 +
  // 120 = 390 pixels, and y is 480 + 192 = 672.
  EXPECT_NEAR(f.queue.events()[0].position.x, 270 + 96 * 1.25f, 1e-3);
  EXPECT_NEAR(f.queue.events()[0].position.y, 480 + 96 * 2, 1e-3);
  f.Frame();
  EXPECT_EQ(f.Taps(), Strings{"A.OnTap"});
  EXPECT_EQ(f.router.lastTapped(), a);

  // A UI panel over the object takes the tap, as it would a finger's.
  FakeUi ui;
  f.router.SetUiHitTester(&ui);
  // The call still succeeds although the UI will take the press: true means that the tap was
  // queued, not that the object received it.
  ASSERT_TRUE(f.router.TapObject(a));
  f.Frame();
  EXPECT_EQ(f.Taps().size(), 1u);
  f.router.SetUiHitTester(nullptr);

  GameObject* plain = GameObject::Create("Plain");
  EXPECT_FALSE(f.router.TapObject(plain, &why));
  EXPECT_EQ(why, "the object has no enabled TapArea");
  // 40 units are 3840 pixels to the right of the centre, far beyond the 540 pixel width.
  GameObject* far = f.Target("Far", {40, 0, 0}, 0);
  EXPECT_FALSE(f.router.TapObject(far, &why));
  EXPECT_EQ(why, "the object is off screen");
  EXPECT_FALSE(f.router.TapObject(nullptr, &why));
  // The camera goes last because the earlier refusals need it; the object itself could still be
  // tapped.
  GameObject::Find("Main Camera")->SetActive(false);
  EXPECT_FALSE(f.router.TapObject(a, &why));
  EXPECT_EQ(why, "there is no main camera");
  // A refused TapObject must leave no events behind, or the next frame would route a stray tap.
  EXPECT_TRUE(f.queue.empty());
}

TEST(TapRouter, EventsQueuedDuringRoutingWaitForTheNextFrame) {
  // A tap handler that taps again must not loop within one frame.
  TapFixture f;
  GameObject* a = f.Target("A", {0, 0, 0}, 0);
  auto* r = a->AddComponent<Retapper>();
  r->router = &f.router;
  f.router.TapAt({270, 480});
  f.Frame();
  EXPECT_EQ(r->taps, 1);
  // The handler's own press and release are still queued, so the frame routed only what was there
  // when routing began.
  EXPECT_EQ(f.queue.size(), 2u);
  f.Frame();
  EXPECT_EQ(r->taps, 2);
  EXPECT_EQ(TapRouter::Of(f.engine), &f.router);
}

}  // namespace
}  // namespace orv::test
