// The innermost running routine of the routine being resumed, so nested awaits can tell the
// scheduler which frame to resume next, and the loop that resumes them. Internal to the engine
// core.
#pragma once

#include "engine/core/routine.h"

namespace orv {

struct RoutineCursor {
  static inline Routine::Handle* leaf = nullptr;
  // The routine to run once the one being resumed suspends (set by the awaiters).
  static inline Routine::Handle next{};
  // Resumes `h`, then each routine it hands on to, until one of them waits or the last ends.
  static void Resume(Routine::Handle h);
};

}  // namespace orv
