// AppSignals: what the platform says about the application beyond pointers: the back key
// (Escape on desktops, the back button on Android) and whether the window has the player's
// attention (focused and not minimised). Backends and the console raise them; the game takes
// them once a frame. Process-wide, main thread only.
#pragma once

namespace orv {

class AppSignals {
 public:
  static void PushBack() { ++backPresses_; }
  // Returns whether the back key was pressed since the last call, and forgets it.
  static bool TakeBack();

  static void SetFocused(bool focused) { focused_ = focused; }
  static bool focused() { return focused_; }

  static void Reset();  // back to a focused window with no key waiting (tests)

 private:
  static inline int backPresses_ = 0;
  static inline bool focused_ = true;
};

}  // namespace orv
