// CallbackGuard: makes handlers given to the SDK safe to outlive their owner.
//
// A wrapped handler runs only while the guard is open. `Close` (also the destructor) waits for a
// wrapped handler that is running on another thread and makes every later call a no-op, so once
// an owner has closed its guard, no SDK callback can touch it again. Handlers run one at a time.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace orv::ads {

class CallbackGuard {
 public:
  CallbackGuard() = default;
  ~CallbackGuard() { Close(); }
  CallbackGuard(const CallbackGuard&) = delete;
  CallbackGuard& operator=(const CallbackGuard&) = delete;

  template <class F>
  auto Wrap(F handler) const {
    return [state = state_, handler = std::move(handler)](auto&&... args) {
      std::lock_guard lock(state->mutex);
      if (state->open) handler(std::forward<decltype(args)>(args)...);
    };
  }

  void Close() {
    std::lock_guard lock(state_->mutex);  // waits for a running handler
    state_->open = false;
  }
  bool open() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
  }

 private:
  struct State {
    // Recursive: a handler may close its own guard.
    std::recursive_mutex mutex;
    bool open = true;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orv::ads
