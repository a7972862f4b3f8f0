// The SDK's worker: lockstep and free clocks, order, owners forgetting their work, shutdown.
#include "sdk/ads/ad_scheduler.h"

#include <gtest/gtest.h>

#include "engine/core/platform_threads.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv::ads {
namespace {

// Tasks add from the scheduler's worker while the test thread reads, so both methods hold the
// mutex.
struct Record {
  std::mutex mutex;
  std::vector<std::string> items;
  void Add(std::string s) {
    std::lock_guard lock(mutex);
    items.push_back(std::move(s));
  }
  // Swaps the list for an empty one, so a second call returns only what was added since the first.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(items, {});
  }
};

TEST(AdScheduler, LockstepRunsDueTasksOnTheWorkerInDueOrderThenFifo) {
  AdScheduler s(AdScheduler::Clock::Lockstep);
  Record r;
  const auto main = std::this_thread::get_id();
  std::atomic<bool> onMain{false};
  s.After(0.5, nullptr, [&] { r.Add("late"); });
  s.After(0.2, nullptr, [&] { r.Add("a"); });
  s.After(0.2, nullptr, [&] {
    if (std::this_thread::get_id() == main) onMain = true;
    r.Add("b");
    s.After(0, nullptr, [&] { r.Add("chained"); });  // due now: runs in this same step
  });
  s.After(0, nullptr, [&] { r.Add("now"); });
  EXPECT_TRUE(r.Take().empty());  // nothing runs until the clock is advanced
  s.Advance(0.3);
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"now", "a", "b", "chained"}));
  s.Advance(0.1);
  EXPECT_TRUE(r.Take().empty());
  s.Advance(0.1);
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"late"}));
  EXPECT_EQ(onMain.load(), !PlatformThreads);  // without threads Advance runs them itself
  EXPECT_DOUBLE_EQ(s.Now(), 0.5);
}

TEST(AdScheduler, FreeClockRunsAfterTheDelayOnItsOwn) {
  AdScheduler s(AdScheduler::Clock::Free);
  std::atomic<int> ran{0};
  s.After(0.02, nullptr, [&] { ++ran; });
  s.After(0, nullptr, [&] { ++ran; });
  for (int i = 0; i < 400 && ran < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!PlatformThreads) s.Advance(0);  // the frame's call, which runs the due tasks
  }
  EXPECT_EQ(ran.load(), 2);
}

TEST(AdScheduler, ForgetDropsWaitingTasksAndWaitsForTheRunningOne) {
  AdScheduler s(AdScheduler::Clock::Free);
  int owner = 0;
  std::atomic<bool> started{false}, finished{false}, dropped{true};
  s.After(0, &owner, [&] {
    started = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finished = true;
  });
  s.After(30, &owner, [&] { dropped = false; });
  if (!PlatformThreads) s.Advance(0);  // no worker: the first task runs here, to its end
  while (!started) std::this_thread::yield();
  s.Forget(&owner);
  EXPECT_TRUE(finished.load());  // Forget returned only after the running task
  EXPECT_EQ(s.PendingCount(), 0u);
  EXPECT_TRUE(dropped.load());
}

TEST(AdScheduler, StopJoinsAndDropsWhatIsLeft) {
  std::atomic<bool> ran{false};
  // The task's copy raises the use count to 2. It can only fall back to 1 when the dropped closure
  // itself is destroyed, not merely skipped.
  auto token = std::make_shared<int>(0);
  {
    AdScheduler s(AdScheduler::Clock::Lockstep);
    s.After(1, nullptr, [&ran, token] { ran = true; });
    s.Stop();
    s.After(0, nullptr, [&ran] { ran = true; });  // after stop: ignored
    s.Advance(5);                                 // returns at once
    s.Forget(nullptr);
  }
  EXPECT_FALSE(ran.load());
  EXPECT_EQ(token.use_count(), 1);  // the dropped task's captures are gone
}

}  // namespace
}  // namespace orv::ads
