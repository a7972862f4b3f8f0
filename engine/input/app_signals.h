// AppSignals: what the platform says about the application beyond pointers: the back key
// (Escape on desktops, the back button on Android) and whether the window has the player's
// attention (focused and not minimised). Each engine has its own (AppSignalState, a service made
// on first use: a focused window with no key waiting); its event pump and the console raise
// them, and the game takes them once a frame. The static calls act on the engine at hand, as the
// Screen facade does; without any engine alive they use one standalone state. Main thread only.
#pragma once

namespace orv {

class Engine;

// The signals of one engine.
class AppSignalState {
 public:
  void PushBack() { ++backPresses_; }
  // Returns whether the back key was pressed since the last call, and forgets it.
  bool TakeBack();

  void SetFocused(bool focused) { focused_ = focused; }
  bool focused() const { return focused_; }

 private:
  int backPresses_ = 0;
  bool focused_ = true;
};

class AppSignals {
 public:
  // The signals of `engine`, made on first use.
  static AppSignalState& Of(Engine& engine);

  static void PushBack();
  static bool TakeBack();
  static void SetFocused(bool focused);
  static bool focused();
  static void Reset();  // back to a focused window with no key waiting
};

}  // namespace orv
