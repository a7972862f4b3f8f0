// The main-thread queue, the main-thread check and ORV_ASSERT.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "test_support.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

// Leaves one "Update" entry per frame in the shared Calls() log, so a test can see where queued
// tasks fall relative to component updates.
class UpdateMark : public Component {
  ORV_COMPONENT(UpdateMark)

 public:
  void Update() override { Calls().push_back("Update"); }
};

TEST(MainThreadQueue, DrainsBeforeUpdateInPostingOrderEachOnce) {
  EngineFixture f;
  GameObject::Create("A")->AddComponent<UpdateMark>();
  auto& q = *f.engine.mainThreadQueue();
  q.Post([] { Calls().push_back("one"); });
  q.Post([] { Calls().push_back("two"); });
  EXPECT_TRUE(Calls().empty());  // nothing runs inside Post
  f.Frames(2);
  // Both tasks were posted before the first frame, so they stand ahead of its Update. The second
  // frame adds only its own Update, which shows that a drained task does not run again.
  EXPECT_EQ(Calls(), (Strings{"one", "two", "Update", "Update"}));
}

TEST(MainThreadQueue, PostedWhileDrainingRunsNextFrame) {
  EngineFixture f;
  auto queue = f.engine.mainThreadQueue();
  // The inner Post happens while the queue is being drained. Such a task has to wait for the next
  // frame, or a task that keeps posting itself would never let the frame end.
  queue->Post([&] {
    Calls().push_back("first");
    queue->Post([] { Calls().push_back("second"); });
  });
  f.Frames(1);
  EXPECT_EQ(Calls(), (Strings{"first"}));
  // The nested task was accepted and is still held: neither run early nor dropped.
  EXPECT_EQ(queue->PendingCount(), 1u);
  f.Frames(1);
  EXPECT_EQ(Calls(), (Strings{"first", "second"}));
}

TEST(MainThreadQueue, PostsFromManyThreadsAllRunOnTheMainThread) {
  EngineFixture f;
  auto queue = f.engine.mainThreadQueue();
  const auto main = std::this_thread::get_id();
  std::atomic<int> offMain{0};
  // A plain int is enough because the tasks that raise it run on the thread that reads it; the
  // posters only post. offMain checks that very assumption.
  int ran = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      // 4 posters with 250 tasks each make the 1000 that the loop below waits for, so these counts
      // must change together.
      for (int i = 0; i < 250; ++i)
        queue->Post([&] {
          if (std::this_thread::get_id() != main) ++offMain;
          ++ran;
        });
    });
  while (ran < 1000) f.Frames(1);  // frames drain while the posters still post
  for (auto& t : posters) t.join();
  // One more frame after the join would push the count past 1000 if a task could run twice.
  f.Frames(1);
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(offMain.load(), 0);
}

TEST(MainThreadQueue, PostAfterTheEngineEndsIsDroppedHarmlessly) {
  // Shared ownership lets the queue object outlive its engine, so a late Post still has a valid
  // object to call.
  std::shared_ptr<MainThreadQueue> queue;
  bool ran = false;
  {
    Engine engine;
    queue = engine.mainThreadQueue();
    queue->Post([&] { ran = true; });  // pending when the engine ends: dropped, never run
  }
  EXPECT_FALSE(queue->Post([&] { ran = true; }));
  EXPECT_EQ(queue->PendingCount(), 0u);
  EXPECT_FALSE(ran);
}

TEST(MainThreadQueue, WarningsMayComeFromAnyThread) {
  EngineFixture f;
  Log::SetQuiet(true);
  Log::TakeLines();
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([] {
      for (int i = 0; i < 50; ++i) Log::Warning("test: from a worker");
    });
  for (auto& t : writers) t.join();
  // 4 writers with 50 warnings each give 200 lines: none is lost, and equal texts are not merged.
  // The TakeLines call above emptied the log first, so older lines do not count.
  EXPECT_EQ(Log::TakeLines().size(), 200u);
  Log::SetQuiet(false);
}

#ifndef NDEBUG
// EXPECT_DEATH runs its statement in a child process, so the abort ends only that process and the
// engine here stays usable for the next check. The message names the function that holds the
// check, which may differ from the one called: Find reports FindPath and Get reports Resolve.
TEST(MainThreadCheckDeathTest, ObjectLookupFromAnotherThreadAbortsNamingTheFunction) {
  EngineFixture f;
  GameObject::Create("A");
  EXPECT_DEATH(std::thread([] { GameObject::Find("/A"); }).join(),
               "main-thread-only function FindPath called from another thread");
  Ref<GameObject> ref(GameObject::Find("/A"));
  EXPECT_DEATH(std::thread([&] { (void)ref.Get(); }).join(), "function Resolve");
  EXPECT_DEATH(std::thread([] { SceneManager::LoadScene(0); }).join(), "function LoadScene");
  EXPECT_DEATH(std::thread([] { Log::TakeLines(); }).join(), "function TakeLines");
}
#endif

// ---- ORV_ASSERT ----

int Checked(int index) {
  // The last argument is what a release build returns when the condition fails. Checked(-1) then
  // gives -1, while running on would give -2, so the test can tell the two apart.
  ORV_ASSERT(index >= 0, "index must not be negative", -1);
  return index * 2;
}

TEST(OrvAssert, PassesThroughWhenTheConditionHolds) { EXPECT_EQ(Checked(3), 6); }

#ifdef NDEBUG
TEST(OrvAssert, ReleaseReturnsTheSafeValueAndLogsOnce) {
  Log::SetQuiet(true);
  Log::TakeLines();
  EXPECT_EQ(Checked(-1), -1);
  const auto lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("assert: Checked: index must not be negative"), std::string::npos);
  Log::SetQuiet(false);
}

TEST(OrvAssert, ChildIndexOutOfRangeIsNullInRelease) {
  EngineFixture f;
  Log::SetQuiet(true);
  auto* go = GameObject::Create("A");
  // The new object has no children, so even index 0 is out of range.
  EXPECT_EQ(go->child(0), nullptr);
  EXPECT_EQ(f.engine.SceneName(5), "");
  Log::TakeLines();
  Log::SetQuiet(false);
}
#else
TEST(OrvAssertDeathTest, DebugAbortsWithTheMessageAndTheFunction) {
  EXPECT_DEATH(Checked(-1), "assertion failed in Checked: index must not be negative");
  EngineFixture f;
  auto* go = GameObject::Create("A");
  EXPECT_DEATH(go->child(0), "child index out of range");
  EXPECT_DEATH(f.engine.SceneName(5), "scene build index out of range");
}
#endif

// The older engine is deleted while the newer one lives. The current engine must remain the
// survivor, because GameObject::Create takes no engine argument and relies on the one at hand.
TEST(EngineOrder, EnginesMayEndInAnyOrderAndTheSurvivorStaysAtHand) {
  auto* outer = new Engine;
  {
    Engine inner;
    delete outer;
    EXPECT_EQ(Engine::Current(), &inner);
    EXPECT_NE(GameObject::Create("Alive"), nullptr);
  }
}

}  // namespace
}  // namespace orv::test
