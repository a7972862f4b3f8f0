#include "engine/core/main_thread_queue.h"

#include "engine/core/main_thread.h"

namespace orv {

bool MainThreadQueue::Post(Action action) {
  if (!action) return false;
  std::lock_guard lock(mutex_);
  if (shutDown_) return false;
  pending_.push_back(std::move(action));
  return true;
}

std::size_t MainThreadQueue::Drain() {
  ORV_MAIN_THREAD_ONLY();
  std::vector<Action> batch;
  {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return 0;
    batch.swap(pending_);
  }
  // Run outside the lock: actions may post (they land in pending_, for the next frame).
  for (Action& action : batch) action();
  return batch.size();
}

void MainThreadQueue::Shutdown() {
  std::vector<Action> dropped;
  {
    std::lock_guard lock(mutex_);
    shutDown_ = true;
    dropped.swap(pending_);
  }
  // Destroyed outside the lock: an action's captures may post again (and are refused).
}

std::size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace orv
