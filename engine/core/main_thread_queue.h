// MainThreadQueue: actions posted from any thread, run on the main thread by the frame.
//
// The engine drains its queue once per frame, before the Starts and Updates (see the frame order
// in engine.h): actions run in posting order, each exactly once; an action posted while the queue
// is draining (by an action, or by another thread meanwhile) runs in the next frame. Once the
// queue is shut down (the engine ends), posts are dropped and report false, so a worker thread
// that outlives the engine cannot run code against freed objects.
//
// Holders on other threads keep a shared_ptr, so the queue itself outlives its engine for them.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace orv {

class MainThreadQueue {
 public:
  using Action = std::function<void()>;

  // Any thread. False (and the action dropped) after Shutdown.
  bool Post(Action action);
  // Main thread: runs what was posted before this call; returns how many ran.
  std::size_t Drain();
  // Any thread: drops what is pending and refuses later posts.
  void Shutdown();
  // Any thread: actions waiting for the next drain.
  std::size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Action> pending_;
  bool shutDown_ = false;
};

}  // namespace orv
