// SdlEventPump: drains SDL's event queue once a frame. Mouse buttons, motion and wheel, and touches
// (normalised by SDL: scaled here to the output), become PointerEvents in engine pixels
// (y_engine = screenHeight − y_sdl); a window resize updates the backend and so Screen; a quit
// request raises a flag the app's loop reads; Escape / Android back and focus changes go to
// the engine's AppSignals. Mouse events SDL synthesises from touches are dropped, so a finger is
// never counted twice. Main thread only.
#pragma once

#include <cstdint>

#include "engine/input/input_queue.h"

union SDL_Event;

namespace orv {

class AppSignalState;
class SdlRenderBackend;

class SdlEventPump {
 public:
  SdlEventPump(InputQueue& queue, SdlRenderBackend& backend, AppSignalState& signals);

  // Handles every pending SDL event.
  void Pump();
  // Handles one event (Pump's step; tests feed events through it).
  void Handle(const SDL_Event& event);

  bool quitRequested() const { return quit_; }
  void ClearQuit() { quit_ = false; }

 private:
  static constexpr int MaxFingers = 10;
  glm::vec2 FromWindowPoint(int x, int y) const;
  int FingerSlot(std::int64_t fingerId, bool claim);

  InputQueue& queue_;
  SdlRenderBackend& backend_;
  AppSignalState& signals_;
  bool quit_ = false;
  std::int64_t fingers_[MaxFingers] = {};
  bool fingerUsed_[MaxFingers] = {};
  glm::vec2 mouse_{0, 0};  // the mouse's last position, where wheel steps apply
};

}  // namespace orv
