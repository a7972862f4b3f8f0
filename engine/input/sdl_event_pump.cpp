/*
 * Pump polls until SDL has nothing left and passes each event to Handle, which turns it into a
 * queued pointer event, an app signal, a backend call or the quit flag. Two things are remembered
 * between events: the last mouse position, and a table that ties SDL's finger ids to slots while
 * the fingers are down. Nothing is routed here; pointer events wait in the queue for its reader.
 */
#include "engine/input/sdl_event_pump.h"

#include <SDL.h>

#include "engine/input/app_signals.h"
#include "engine/render/sdl_render_backend.h"

namespace orv {

SdlEventPump::SdlEventPump(InputQueue& queue, SdlRenderBackend& backend, AppSignalState& signals)
    : queue_(queue), backend_(backend), signals_(signals) {}

void SdlEventPump::Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

// Scales both axes to output pixels before flipping y: with a scale of 2 and an output 1200 high,
// (10, 100) becomes (20, 1000).
glm::vec2 SdlEventPump::FromWindowPoint(int x, int y) const {
  const glm::vec2 scale = backend_.PixelsPerPoint();
  const float h = static_cast<float>(backend_.OutputSize().y);
  return {static_cast<float>(x) * scale.x, h - static_cast<float>(y) * scale.y};
}

// Gives a finger a small index that holds from down to up. Known ids are searched first, so a
// repeated down reuses its slot. The used flag has to be tested as well, since fingers_ keeps old
// ids after a release and starts out as zeros.
int SdlEventPump::FingerSlot(std::int64_t fingerId, bool claim) {
  for (int i = 0; i < MaxFingers; ++i)
    if (fingerUsed_[i] && fingers_[i] == fingerId) return i;
  if (!claim) return -1;
  for (int i = 0; i < MaxFingers; ++i)
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = fingerId;
      return i;
    }
  return -1;  // more fingers than we track: ignored
}

void SdlEventPump::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED)
        backend_.OnWindowResized();
      else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        quit_ = true;
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
               event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
               event.window.event == SDL_WINDOWEVENT_HIDDEN)
        signals_.SetFocused(false);
      else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
               event.window.event == SDL_WINDOWEVENT_RESTORED)
        signals_.SetFocused(true);
      break;
    // Key repeats are skipped, so holding the key down sends one back signal.
    case SDL_KEYDOWN:
      // Escape on desktops; SDL reports Android's back button as AC Back.
      if (!event.key.repeat &&
          (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
        signals_.PushBack();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      signals_.SetFocused(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      signals_.SetFocused(true);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = FromWindowPoint(event.button.x, event.button.y);
      queue_.Push({event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                   PointerEvent::MousePointer, mouse_});
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = FromWindowPoint(event.motion.x, event.motion.y);
      queue_.PushMove(mouse_, PointerEvent::MousePointer);
      break;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // "Flipped" devices report natural scrolling inverted; undo it so y > 0 is always away.
      const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      const glm::vec2 steps{static_cast<float>(event.wheel.x) * sign,
                            static_cast<float>(event.wheel.y) * sign};
      if (steps != glm::vec2(0)) queue_.PushWheel(mouse_, steps);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Only a down may claim a slot, so a finger turned away while ten were held stays ignored
      // until it lifts, even if a slot frees up meanwhile.
      const int slot = FingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      const glm::vec2 size = backend_.OutputSize();
      // Touches arrive as fractions of the window from its top left: on an 800 by 600 output,
      // (0.25, 0.25) becomes (200, 450).
      const glm::vec2 at{event.tfinger.x * size.x, size.y - event.tfinger.y * size.y};
      const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
      queue_.Push({phase, PointerEvent::FirstFinger + slot, at});
      // Without this release, ten touches would use up the table; the next finger down may get the
      // same pointer id again.
      if (event.type == SDL_FINGERUP) fingerUsed_[slot] = false;
      break;
    }
    default:
      break;
  }
}

}  // namespace orv
