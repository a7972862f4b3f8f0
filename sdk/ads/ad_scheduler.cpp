/*
 * Holds delayed tasks in an unsorted list under one mutex and searches it for the earliest due
 * task each time one may run. With threads, Work loops on the worker; without them, Advance runs
 * the same RunNext through RunDue. Tasks run with the mutex released, so they can call After and
 * Forget. The worker sleeps on wake_, while Advance and Forget sleep on settled_; in lockstep,
 * advanceStep_ and idleStep_ tell Advance when the worker has caught up.
 */
#include "sdk/ads/ad_scheduler.h"

#include "engine/core/assert.h"
#include "engine/core/platform_threads.h"

namespace orv::ads {

AdScheduler::AdScheduler(Clock clock) : clock_(clock) {
  if (PlatformThreads) worker_ = std::thread([this] { Work(); });
}

AdScheduler::~AdScheduler() { Stop(); }

void AdScheduler::Stop() {
  std::vector<Task> dropped;  // destroyed here, on this thread, once the worker is gone
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  settled_.notify_all();
  // The mutex is free here because the worker needs it to see stop_ and leave. A task that calls
  // Stop is on the worker, and a thread cannot join itself.
  if (worker_.joinable() && !OnWorker()) worker_.join();
  // Declared after dropped, so the lock is released before the tasks and their captures are
  // destroyed.
  std::lock_guard lock(mutex_);
  dropped.swap(tasks_);
}

void AdScheduler::After(double seconds, const void* owner, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    tasks_.push_back(
        Task{NowLocked() + (seconds > 0 ? seconds : 0), nextOrder_++, owner, std::move(task)});
  }
  wake_.notify_all();
}

void AdScheduler::Advance(double seconds) {
  if (!PlatformThreads) {
    // No worker: the due tasks run here, once a frame, on either clock.
    std::unique_lock lock(mutex_);
    if (clock_ == Clock::Lockstep && seconds > 0) lockstepNow_ += seconds;
    RunDue(lock);
    return;
  }
  if (clock_ != Clock::Lockstep) return;
  std::unique_lock lock(mutex_);
  if (seconds > 0) lockstepNow_ += seconds;
  const std::uint64_t step = ++advanceStep_;
  wake_.notify_all();
  // Waits until the worker has found nothing due at this step or a later one. A call from a task
  // on the worker would wait for itself.
  settled_.wait(lock, [&] { return stop_ || idleStep_ >= step; });
}

void AdScheduler::Forget(const void* owner) {
  std::vector<Task> dropped;  // destroyed after the lock is released
  std::unique_lock lock(mutex_);
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->owner == owner) {
      dropped.push_back(std::move(*it));
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
  // runningAny_ is tested as well because running_ is null when idle: on its own it could not tell
  // an idle worker from a running task with a null owner.
  if (PlatformThreads && !OnWorker())
    settled_.wait(lock, [&] { return stop_ || !runningAny_ || running_ != owner; });
}

bool AdScheduler::OnWorker() const {
  if (!PlatformThreads) return runningAny_;  // one thread: inside a task
  return std::this_thread::get_id() == worker_.get_id();
}

double AdScheduler::Now() const {
  std::lock_guard lock(mutex_);
  return NowLocked();
}

std::size_t AdScheduler::PendingCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

// Callers hold the mutex, since Advance changes lockstepNow_ under it.
double AdScheduler::NowLocked() const {
  if (clock_ == Clock::Lockstep) return lockstepNow_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

int AdScheduler::NextDue() const {
  const double now = NowLocked();
  int best = -1;
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    const Task& t = tasks_[i];
    if (t.due > now) continue;
    const Task* b = best < 0 ? nullptr : &tasks_[static_cast<std::size_t>(best)];
    // At time 3, tasks with (due, order) of (2.0, 5), (1.5, 7) and (1.5, 6) yield the last: the
    // earlier due time wins, then the lower order.
    if (!b || t.due < b->due || (t.due == b->due && t.order < b->order)) best = static_cast<int>(i);
  }
  return best;
}

// Enters and returns with the lock held, but gives it up while the task runs, so callers must not
// rely on list positions or state read before the call.
bool AdScheduler::RunNext(std::unique_lock<std::mutex>& lock) {
  const int next = NextDue();
  if (next < 0) return false;
  // Release: nothing runs rather than a task that is not in the list.
  ORV_ASSERT(static_cast<std::size_t>(next) < tasks_.size(), "the due task is not pending", false);
  // Taken out of the list before unlocking, since the list may change during the run. The running
  // marks are also set under the lock, so Forget sees the task as either waiting or running.
  Task task = std::move(tasks_[static_cast<std::size_t>(next)]);
  tasks_.erase(tasks_.begin() + next);
  running_ = task.owner;
  runningAny_ = true;
  lock.unlock();
  task.run();
  task.run = nullptr;  // its captures end here too, outside the lock
  lock.lock();
  running_ = nullptr;
  runningAny_ = false;
  settled_.notify_all();
  return true;
}

void AdScheduler::RunDue(std::unique_lock<std::mutex>& lock) {
  // A task running here may schedule or forget others (re-entering through After and Forget).
  if (runningAny_) return;
  // stop_ is tested again after each task, and tasks that became due during the run are picked up
  // too.
  while (!stop_ && RunNext(lock)) {
  }
}

void AdScheduler::Work() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (RunNext(lock)) continue;
    // Nothing is due: an Advance waiting for this step may return.
    idleStep_ = advanceStep_;
    settled_.notify_all();
    if (clock_ == Clock::Lockstep || tasks_.empty()) {
      const std::uint64_t seen = advanceStep_;
      const std::size_t count = tasks_.size();
      // In lockstep a newly added task does not end this wait; even with no delay it runs at the
      // next Advance, which keeps results tied to frames.
      wake_.wait(lock, [&] {
        return stop_ || advanceStep_ != seen || (clock_ == Clock::Free && tasks_.size() != count);
      });
    } else {
      double earliest = tasks_.front().due;
      for (const Task& t : tasks_) earliest = std::min(earliest, t.due);
      const std::size_t count = tasks_.size();
      // A timeout needs no handling: the loop comes round and RunNext finds the task that is now
      // due.
      wake_.wait_until(lock,
                       start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(earliest)),
                       [&] { return stop_ || tasks_.size() != count; });
    }
  }
  idleStep_ = advanceStep_;
  settled_.notify_all();
}

}  // namespace orv::ads
