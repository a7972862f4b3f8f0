// Frame routines as C++20 coroutines. A component method returns Routine and is started with
// Component::StartRoutine; inside it:
//   co_await NextFrame();        // resumes in the next frame's routine phase
//   co_await Seconds(0.75f);     // scaled time: resumes at the first frame with time >= start + s
//   co_await RealSeconds(1.2f);  // real time: the first frame with realtime >= start + s
//   co_await OtherRoutine();     // runs a nested routine to its end
// A routine ends with its owner's object; its frame (and locals) are destroyed then.
// Awaiters never resume another routine from inside await_suspend: a nested routine that starts
// or ends names the one to run next and the engine's resume loop (RoutineCursor::Resume) runs
// it, so the stack stays flat without relying on tail calls (the web build has none).
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/coroutine_compat.h"

namespace orv {

struct NextFrame {};
struct Seconds {
  constexpr explicit Seconds(float s) : seconds(s) {}
  float seconds;
};
struct RealSeconds {
  constexpr explicit RealSeconds(float s) : seconds(s) {}
  float seconds;
};

struct RoutineWait {
  enum class Kind { None, Frame, Scaled, Real } kind = Kind::None;
  double until = 0;  // deadline on the relevant clock
  long frame = 0;    // frame in which the wait was issued
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineWait wait;
    Handle parent;  // the routine awaiting this one, if nested

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    struct WaitAwaiter {
      promise_type* promise;
      RoutineWait wait;
      bool await_ready() noexcept { return false; }
      void await_suspend(Handle) noexcept;
      void await_resume() noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(RealSeconds s);

    // Owns the nested routine's frame until the awaiting routine goes on (or is destroyed).
    struct NestedAwaiter {
      Handle child;
      explicit NestedAwaiter(Handle h) : child(h) {}
      NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
      ~NestedAwaiter() {
        if (child) child.destroy();
      }
      bool await_ready() noexcept { return !child || child.done(); }
      void await_suspend(Handle self) noexcept;
      void await_resume() noexcept {}
    };
    NestedAwaiter await_transform(Routine&& child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  friend struct promise_type;
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

inline Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(
    Routine&& child) {
  return NestedAwaiter(child.Release());
}

}  // namespace orv
