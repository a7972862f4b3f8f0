#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/core/routine_cursor.h"

namespace orv {

void Routine::promise_type::WaitAwaiter::await_suspend(Handle) noexcept {
  promise->wait = wait;
  promise->wait.frame = Engine::Current()->FrameStamp();
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return WaitAwaiter{this, RoutineWait{RoutineWait::Kind::Frame}};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
  RoutineWait w{RoutineWait::Kind::Scaled};
  w.until = Engine::Current()->time().time + s.seconds;
  return WaitAwaiter{this, w};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) {
  // The deadline counts from now, when the routine starts waiting, as scaled waits do.
  RoutineWait w{RoutineWait::Kind::Real};
  w.until = Engine::Current()->time().realtimeSinceStartup + s.seconds;
  return WaitAwaiter{this, w};
}

void Routine::promise_type::NestedAwaiter::await_suspend(Handle self) noexcept {
  child.promise().parent = self;
  if (Handle* leaf = RoutineCursor::leaf) *leaf = child;
  RoutineCursor::next = child;  // run the nested routine now, up to its first wait
}

void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  Handle parent = h.promise().parent;
  if (!parent) return;
  if (Handle* leaf = RoutineCursor::leaf) *leaf = parent;
  RoutineCursor::next = parent;  // the awaiting routine goes on at once
}

void RoutineCursor::Resume(Routine::Handle h) {
  // Each step runs one routine up to its next suspension; a nested routine starting or ending
  // names the routine that goes on, which the next step runs.
  const Routine::Handle saved = std::exchange(next, {});
  while (h) {
    h.resume();
    h = std::exchange(next, {});
  }
  next = saved;
}

}  // namespace orv
