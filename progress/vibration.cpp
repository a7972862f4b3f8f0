/*
 * Sends haptic pulses of fixed strength, reading the stored switch anew on each call.
 */
#include "progress/vibration.h"

#include <algorithm>

#include "engine/input/haptics.h"
#include "progress/save_system.h"

namespace orv {

void Vibration::Refused() {
  if (SaveSystem::VibrationOn()) Haptics::Pulse(RefusedMs, 0.6f);
}

void Vibration::Clear(int circles) {
  if (!SaveSystem::VibrationOn()) return;
  const int extra = std::max(0, circles - 1);
  // One circle gives 35 ms, three give 55, and five or more stop at 70. Limiting extra to 10 first
  // keeps the multiplication from overflowing.
  Haptics::Pulse(std::min(ClearMaxMs, ClearMs + ClearStepMs * std::min(extra, 10)), 1.0f);
}

}  // namespace orv
