// Vibration: the game's haptic pulses, felt where the platform has a motor (Haptics) and only
// while the stored vibration switch is on (SaveSystem::VibrationOn). Main thread only.
#pragma once

namespace orv {

class Vibration {
 public:
  static constexpr int RefusedMs = 20;    // a short tick: the piece does not fit there
  static constexpr int ClearMs = 35;      // a full circle bursts
  static constexpr int ClearStepMs = 10;  // each further circle of the same clear adds this
  static constexpr int ClearMaxMs = 70;

  Vibration() = delete;

  // A tap that the board refused.
  static void Refused();
  // A clear of `circles` circles (the full one and the neighbours that held pieces, at least 1):
  // longer for bigger clears.
  static void Clear(int circles = 1);
};

}  // namespace orv
