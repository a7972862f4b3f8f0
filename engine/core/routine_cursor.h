// The innermost running routine of the routine being resumed, so nested awaits can tell the
// scheduler which frame to resume next. Internal to the engine core.
#pragma once

#include "engine/core/routine.h"

namespace orv {

struct RoutineCursor {
  static inline Routine::Handle* leaf = nullptr;
};

}  // namespace orv
