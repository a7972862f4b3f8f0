// AdScheduler: the advertising SDK's worker thread. Tasks run on it after a delay, in due order
// (ties in the order they were scheduled).
//
// Two clocks:
// - Free: seconds of the steady clock since the scheduler started; the worker wakes when a task
//   is due, as a phone's SDK does.
// - Lockstep: a clock the owner advances (`Advance`, once a frame, from the frame's real time).
//   `Advance` lets the worker run every task that has come due, including those they schedule,
//   and returns when it is idle again, so a headless run with the same inputs gives the same
//   answers frame for frame while every task still runs on the worker thread.
//
// Without threads (engine/core/platform_threads.h) there is no worker: `Advance` runs the due
// tasks itself, on either clock, so the owner calls it once a frame in both modes; a task that
// forgets its own owner is not waited for. Lockstep runs give the same answers in both modes.
//
// `Forget(owner)` drops an owner's waiting tasks and waits for its running one, so an object that
// schedules work on itself forgets it when it dies and no task outlives it. The destructor stops
// and joins the worker (as `Stop` does); tasks still waiting are dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::ads {

class AdScheduler {
 public:
  enum class Clock { Free, Lockstep };

  explicit AdScheduler(Clock clock);
  ~AdScheduler();
  AdScheduler(const AdScheduler&) = delete;
  AdScheduler& operator=(const AdScheduler&) = delete;

  // Any thread: runs `task` on the worker `seconds` from now (0: as soon as the worker may).
  void After(double seconds, const void* owner, std::function<void()> task);
  // Lockstep, the owner's thread: moves the clock on and waits until every due task has run
  // (without threads: runs them, on either clock).
  void Advance(double seconds);
  // Any thread: drops `owner`'s waiting tasks; waits while one of them runs (not on the worker).
  void Forget(const void* owner);
  // Stops and joins the worker (the owner's thread, once); later tasks are dropped, Advance and
  // Forget return at once.
  void Stop();
  // Seconds on the scheduler's clock.
  double Now() const;
  // On the worker, or (without threads) inside a task.
  bool OnWorker() const;
  std::size_t PendingCount() const;

 private:
  struct Task {
    double due;
    std::uint64_t order;
    const void* owner;
    std::function<void()> run;
  };

  void Work();
  bool RunNext(std::unique_lock<std::mutex>& lock);  // the earliest due task, if any
  void RunDue(std::unique_lock<std::mutex>& lock);   // without threads: every due task
  double NowLocked() const;
  // The index of the earliest task due by now, or -1.
  int NextDue() const;

  const Clock clock_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the worker: a task, a clock step or stop
  std::condition_variable settled_;  // Advance and Forget: the worker finished something
  std::vector<Task> tasks_;
  std::uint64_t nextOrder_ = 0;
  double lockstepNow_ = 0;
  std::uint64_t advanceStep_ = 0;  // bumped by Advance
  std::uint64_t idleStep_ = 0;     // the last step at which the worker found nothing due
  const void* running_ = nullptr;
  bool runningAny_ = false;
  bool stop_ = false;
  std::thread worker_;  // last: starts once everything above exists
};

}  // namespace orv::ads
