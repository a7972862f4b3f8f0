/*
 * Drives the engine frame by frame and checks the order of component callbacks, deferred
 * destruction, references, transforms, cloning, scene loads, random numbers and frame time.
 * Recorder components append entries such as "a.Update" to the log behind Calls(), and the tests
 * compare the whole log, so an extra or missing callback fails as surely as a wrong order. A test
 * interested in one stretch clears the log just before it. Destroy and LoadScene only queue work
 * that the end of a frame carries out, so the tests look both before and after a Frames call. The
 * time scale is set through static calls, and each test that changes it sets it back to 1.
 */
#include <gtest/gtest.h>

#include "engine/core/instantiate.h"
#include "test_support.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

TEST(Lifecycle, CreationEnableStartUpdateLateUpdateInOrder) {
  EngineFixture f;
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>()->label = "a";  // Awake and OnEnable ran inside AddComponent
  // The prefix is still "r" because both callbacks were logged before the label assignment ran.
  EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable"}));
  Calls().clear();
  f.Frames(2);
  // Start comes once, ahead of the first Update; the second frame adds only Update and LateUpdate.
  EXPECT_EQ(Calls(), (Strings{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Lifecycle, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
  EngineFixture f;
  auto* go = GameObject::Create("A");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  EXPECT_TRUE(Calls().empty());  // inactive object: nothing yet
  go->SetActive(true);
  // Activating the object delivers Awake even to a disabled component, while OnEnable and Start
  // wait for SetEnabled(true).
  EXPECT_EQ(Calls(), (Strings{"r.Awake"}));
  f.Frames(1);
  EXPECT_EQ(Calls(), (Strings{"r.Awake"}));
  r->SetEnabled(true);
  f.Frames(1);
  EXPECT_EQ(Calls(), (Strings{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST(Lifecycle, DestroyIsDeferredAndTakesChildren) {
  EngineFixture f;
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("C", parent->transform());
  child->AddComponent<Recorder>()->label = "c";
  Ref<GameObject> childRef(child);
  f.Frames(1);
  Calls().clear();
  Destroy(parent);
  EXPECT_TRUE(childRef);  // still there until the end of the frame
  EXPECT_EQ(parent->childCount(), 1);
  f.Frames(1);
  EXPECT_FALSE(childRef);
  // The doomed child still gets its full last frame, and OnDisable comes before OnDestroy. Only
  // the parent was queued, so these calls also show that destruction reaches the children.
  EXPECT_EQ(Calls(), (Strings{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST(Lifecycle, DelayedDestroyUsesScaledTime) {
  EngineFixture f;
  Ref<GameObject> go(GameObject::Create("A"));
  Destroy(go.Get(), 0.1f);
  f.Frames(5, 0.02);  // t = 0.1 after the fifth frame (float sums may land just short)
  // Five frames of 0.02 add up to 0.1 only nominally; the sixth brings the clock to 0.12, clearly
  // past the delay.
  f.Frames(1, 0.02);
  EXPECT_FALSE(go);

  Ref<GameObject> paused(GameObject::Create("B"));
  Time::SetTimeScale(0);
  Destroy(paused.Get(), 0.1f);
  // 30 frames of 0.02 are 0.6 s of real time, six times the delay, yet they add nothing to the
  // scaled clock.
  f.Frames(30, 0.02);
  EXPECT_TRUE(paused);  // scaled time stands still
  Time::SetTimeScale(1);
  f.Frames(6, 0.02);
  EXPECT_FALSE(paused);
}

// The same object queued twice (and with its parent) falls due in one batch: the later entries
// must find it gone, not read the freed object.
TEST(Lifecycle, DestroyQueuedTwiceIsHarmless) {
  EngineFixture f;
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("C", parent->transform());
  child->AddComponent<Recorder>()->label = "c";
  Ref<GameObject> parentRef(parent), childRef(child);
  f.Frames(1);
  Calls().clear();
  Time::SetTimeScale(0);  // nothing moves the clock: every delayed entry falls due together
  Destroy(child, 0.0f);
  Destroy(child);
  Destroy(parent);
  Destroy(child);
  Destroy(parent);
  f.Frames(1, 0.0);
  Time::SetTimeScale(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  // Three entries for the child and two for the parent must still give a single OnDisable and
  // OnDestroy.
  EXPECT_EQ(Calls(), (Strings{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST(Refs, ReadNullAfterDestructionEvenWhenTheSlotIsReused) {
  EngineFixture f;
  auto* a = GameObject::Create("A");
  Ref<GameObject> ref(a);
  Ref<Transform> tref(a->transform());
  Destroy(a);
  f.Frames(1);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(tref.Get(), nullptr);
  auto* b = GameObject::Create("B");  // may take the freed slot
  // The old reference must stay null even if the new object sits at the same place, so comparing
  // addresses alone would not be enough.
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_NE(Ref<GameObject>(b).Get(), nullptr);
}

// A parent pose for the re-parenting test. The x and y scales are equal in each case, so a rotated
// child is not sheared and its world scale can be kept.
struct ParentCase {
  glm::vec3 parentPos;
  float parentRot;
  glm::vec3 parentScale;
};

TEST(Transforms, ReparentKeepingWorldOrLocalValues) {
  const ParentCase cases[] = {{{0, 0, 0}, 0, {1, 1, 1}},
                              {{2, -1, 0}, 90, {1, 1, 1}},
                              {{-3, 4, 1}, 30, {2, 2, 1}},
                              {{1, 1, 0}, 200, {0.5f, 0.5f, 1}}};
  for (const auto& c : cases) {
    EngineFixture f;
    auto* parent = GameObject::Create("P");
    parent->transform()->SetLocalPosition(c.parentPos);
    parent->transform()->SetLocalRotation(c.parentRot);
    parent->transform()->SetLocalScale(c.parentScale);
    auto* obj = GameObject::Create("O");
    obj->transform()->SetLocalPosition({1.5f, 0.5f, 0});
    obj->transform()->SetLocalRotation(60);
    obj->transform()->SetLocalScale({0.7f, 0.7f, 0.7f});

    // Keeping the world pose means new local values: under the parent scaled by 2, the local scale
    // has to become 0.35 for the world scale to stay 0.7.
    obj->transform()->SetParent(parent->transform(), true);
    EXPECT_NEAR(obj->transform()->position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(obj->transform()->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(obj->transform()->rotation(), 60.0f, 1e-3f);
    EXPECT_NEAR(obj->transform()->lossyScale().x, 0.7f, 1e-5f);

    const glm::vec3 local = obj->transform()->localPosition();
    // Passing false keeps the local numbers instead, so the object may jump in the world. With no
    // parent left, local and world position are the same, hence the exact comparisons.
    obj->transform()->SetParent(nullptr, false);
    EXPECT_EQ(obj->transform()->localPosition(), local);
    EXPECT_EQ(obj->transform()->position(), local);
  }
}

TEST(Transforms, SiblingOrderAndFind) {
  EngineFixture f;
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root->transform());
  GameObject::Create("B", root->transform());
  auto* a2 = GameObject::Create("A", root->transform());
  EXPECT_EQ(root->transform()->Find("B")->GetSiblingIndex(), 1);
  // The index in a path counts siblings of the same name: this object is third under Root but the
  // second "A", so it is A[1].
  EXPECT_EQ(a2->Path(), "/Root/A[1]");
  EXPECT_EQ(GameObject::Find("/Root/A[1]"), a2);
  a->transform()->SetParent(root->transform(), true);  // moves to the end
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
}

TEST(Instantiate, CopiesFieldsAndRemapsReferencesInsideTheCopy) {
  EngineFixture f;
  auto* outside = GameObject::Create("Outside");
  auto* tmpl = GameObject::Create("Piece");
  tmpl->SetTag("Piece");
  auto* child = GameObject::Create("Slice", tmpl->transform());
  auto* rootRec = tmpl->AddComponent<Recorder>();
  auto* childRec = child->AddComponent<Recorder>();
  rootRec->label = "root";
  rootRec->other = child;     // inside: remapped
  rootRec->peer = childRec;   // inside: remapped
  childRec->other = outside;  // outside: kept
  childRec->counter = 7;
  tmpl->transform()->SetLocalScale({0.7f, 0.7f, 1});

  // The position and rotation given here replace the template's own, while the scale of 0.7 is
  // carried over.
  GameObject* copy = Instantiate(tmpl, glm::vec3(1, 2, 0), 120.0f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Piece(Clone)");
  EXPECT_EQ(copy->tag(), "Piece");
  EXPECT_EQ(copy->transform()->position(), glm::vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(copy->transform()->rotation(), 120.0f);
  EXPECT_FLOAT_EQ(copy->transform()->localScale().x, 0.7f);
  auto* r = copy->GetComponent<Recorder>();
  auto* cr = copy->child(0)->GetComponent<Recorder>();
  EXPECT_EQ(r->other.Get(), copy->child(0));
  EXPECT_EQ(r->peer.Get(), cr);
  EXPECT_EQ(cr->other.Get(), outside);
  EXPECT_EQ(cr->counter, 7);
  EXPECT_TRUE(r->awoken());  // creation steps ran before Instantiate returned
}

TEST(Instantiate, UnderAParentKeepsLocalValuesAndIsLastSibling) {
  EngineFixture f;
  auto* parent = GameObject::Create("P");
  parent->transform()->SetLocalPosition({5, 0, 0});
  GameObject::Create("First", parent->transform());
  auto* tmpl = GameObject::Create("T");
  tmpl->transform()->SetLocalPosition({1, 0, 0});
  GameObject* copy = Instantiate(tmpl, parent->transform());
  EXPECT_EQ(copy->transform()->GetSiblingIndex(), 1);
  // The local (1, 0, 0) is kept under the parent at (5, 0, 0), which gives 6 in the world.
  EXPECT_EQ(copy->transform()->position(), glm::vec3(6, 0, 0));
}

TEST(Scenes, ReloadDestroysSceneObjectsKeepsSurvivorsAndNotifies) {
  EngineFixture f;
  int loads = 0;
  f.engine.AddScene("Game", [](RootList& into) {
    auto* go = GameObject::CreateIn(into, "Board");
    go->AddComponent<Recorder>()->label = "board";
  });
  f.engine.AddSceneLoadedHandler([&](int) {
    ++loads;
    Calls().push_back("loaded");
  });
  f.engine.LoadSceneNow(0);
  // Awake already logs "board", though the label is set after AddComponent returns: objects built
  // into a scene's root list wake later than those made directly. The loaded handler runs after
  // them.
  EXPECT_EQ(Calls(), (Strings{"board.Awake", "board.OnEnable", "loaded"}));
  auto* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef(keeper);
  Ref<GameObject> board(GameObject::Find("/Board"));
  f.Frames(1);
  Calls().clear();

  SceneManager::LoadScene(0);
  EXPECT_TRUE(board);  // takes effect at the end of the frame
  f.Frames(1);
  // The reference follows the old Board, so it reads null even though the reload has built another
  // at the same path.
  EXPECT_FALSE(board);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(loads, 2);
  EXPECT_NE(GameObject::Find("/Board"), nullptr);
  // The old board finishes its frame and is torn down before the new one wakes; the new one gets
  // no Update in that frame.
  EXPECT_EQ(Calls(), (Strings{"board.Update", "board.LateUpdate", "board.OnDisable",
                              "board.OnDestroy", "board.Awake", "board.OnEnable", "loaded"}));
  EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
}

TEST(Random, RangesAndDeterminism) {
  EngineFixture f;
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) {
    const int v = Random::Range(0, 6);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 6);  // the maximum is never returned
    first.push_back(v);
  }
  // An empty range gives back its bound.
  EXPECT_EQ(Random::Range(3, 3), 3);
  Random::InitState(42);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(Random::Range(0, 6), first[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 100; ++i) {
    const glm::vec2 p = Random::insideUnitCircle();
    EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f);
  }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Counters at namespace scope, since the hook and the handler it installs are lambdas that capture
// nothing.
int processHookRuns = 0;
int loadedSeenByHook = 0;

TEST(ProcessStart, HooksRunOnceBeforeTheFirstSceneLoads) {
  ProcessStart::Register([] {
    ++processHookRuns;
    SceneManager::AddSceneLoadedHandler([](int) { ++loadedSeenByHook; });
  });
  processHookRuns = loadedSeenByHook = 0;
  EngineFixture f;
  f.engine.AddScene("Empty", [](RootList&) {});
  // Neither building the engine nor adding a scene runs the hook; the first load does.
  EXPECT_EQ(processHookRuns, 0);
  f.engine.LoadSceneNow(0);
  EXPECT_EQ(processHookRuns, 1);
  EXPECT_EQ(loadedSeenByHook, 1);  // the handler it installed saw the first load
  SceneManager::LoadScene(0);
  f.Frames(1);
  EXPECT_EQ(processHookRuns, 1);
  // The second load reaches the installed handler again without running the hook again, so the
  // handler is not installed twice.
  EXPECT_EQ(loadedSeenByHook, 2);
}

TEST(Time, ScaledFrameTimeIsClampedAndScaledWhileRealTimeRunsOn) {
  EngineFixture f;
  Time::SetMaximumDeltaTime(0.1f);
  f.Frames(1, 0.5);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  Time::SetTimeScale(0);
  f.Frames(3, 0.05);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  // Only the clamped first frame counts: 0.1 + 3 * 0.05 * 0 = 0.1. Real time ignores both clamp
  // and scale: 0.5 + 3 * 0.05 = 0.65.
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.65f, 1e-6f);
  Time::SetTimeScale(0.5f);
  f.Frames(1, 0.05);
  // 0.05 is under the 0.1 maximum, so only the scale applies: 0.05 * 0.5 = 0.025.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.025f);
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace orv::test
