/*
 * Reading the back key clears it, so several presses between two reads count as one.
 */
#include "engine/input/app_signals.h"

namespace orv {

bool AppSignals::TakeBack() {
  if (backPresses_ == 0) return false;
  backPresses_ = 0;
  return true;
}

void AppSignals::Reset() {
  backPresses_ = 0;
  focused_ = true;
}

}  // namespace orv
