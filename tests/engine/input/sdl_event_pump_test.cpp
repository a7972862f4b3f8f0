// SDL events become pointer events in engine pixels (origin bottom left).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/app_signals.h"
#include "engine/input/sdl_event_pump.h"
#include "engine/render/sdl_render_backend.h"

namespace orv::test {
namespace {

// The headless backend has a fixed size of 200 by 400, so the expected pixels can be worked out by
// hand. The pump is declared last and thus destroyed first, before the queue, signals and backend
// it was built from.
class Pump : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = SdlRenderBackend::Create({.headless = true, .width = 200, .height = 400});
    // A fatal failure here leaves SetUp before the null backend is dereferenced, and the test body
    // is then skipped.
    ASSERT_NE(backend, nullptr);
    pump = std::make_unique<SdlEventPump>(queue, *backend, signals);
  }
  // SDL_Event is a union and this fills its button member, so it suits button events only; motion
  // events are built separately.
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels like the
  // mouse.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  InputQueue queue;
  AppSignalState signals;
  std::unique_ptr<SdlRenderBackend> backend;
  std::unique_ptr<SdlEventPump> pump;
};

TEST_F(Pump, MouseAndTouchBecomePointerEventsWithTheYAxisFlipped) {
  pump->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 30));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 12;
  motion.motion.y = 40;
  pump->Handle(motion);
  pump->Handle(Mouse(SDL_MOUSEBUTTONUP, 12, 40));
  pump->Handle(
      Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));  // synthesised from a touch: dropped
  pump->Handle(Finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f));
  pump->Handle(Finger(SDL_FINGERDOWN, 999, 0.0f, 1.0f));
  pump->Handle(Finger(SDL_FINGERUP, 777, 0.5f, 0.25f));
  pump->Handle(Finger(SDL_FINGERDOWN, 555, 1.0f, 0.0f));  // reuses the freed first slot

  struct Expected {
    PointerPhase phase;
    int id;
    float x, y;
  };
  // Eight events went in and seven come out. Mouse y 30 becomes 400 - 30 = 370; the finger at
  // (0.5, 0.25) becomes x 0.5 × 200 = 100 and y (1 - 0.25) × 400 = 300. Finger ids are mapped to
  // slots: 777 gets the first, 999 the second, and 555 takes the first once 777 is up.
  const Expected expected[] = {
      {PointerPhase::Down, PointerEvent::MousePointer, 10, 370},
      {PointerPhase::Move, PointerEvent::MousePointer, 12, 360},
      {PointerPhase::Up, PointerEvent::MousePointer, 12, 360},
      {PointerPhase::Down, PointerEvent::FirstFinger, 100, 300},
      {PointerPhase::Down, PointerEvent::FirstFinger + 1, 0, 0},
      {PointerPhase::Up, PointerEvent::FirstFinger, 100, 300},
      {PointerPhase::Down, PointerEvent::FirstFinger, 200, 400},
  };
  // Stops the test on a wrong count, so the loop below cannot index past the queued events.
  ASSERT_EQ(queue.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const PointerEvent& e = queue.events()[i];
    EXPECT_EQ(e.phase, expected[i].phase) << i;
    EXPECT_EQ(e.pointerId, expected[i].id) << i;
    EXPECT_FLOAT_EQ(e.position.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(e.position.y, expected[i].y) << i;
  }
}

TEST_F(Pump, QuitFromTheEventQueueRaisesTheFlag) {
  EXPECT_FALSE(pump->quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // This goes through SDL's own queue instead of Handle, so Pump has to fetch the event itself.
  // The flag then stays up until ClearQuit.
  SDL_PushEvent(&quit);
  pump->Pump();
  EXPECT_TRUE(pump->quitRequested());
  pump->ClearQuit();
  EXPECT_FALSE(pump->quitRequested());
}

TEST_F(Pump, WheelStepsApplyWhereTheMouseLastWasWithNaturalScrollingUndone) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 50;
  motion.motion.y = 100;
  // The wheel events below carry no position of their own; this motion supplies it. It is also
  // queued as event 0, so the wheel steps are events 1 and 2.
  pump->Handle(motion);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  pump->Handle(wheel);
  // With the direction flipped, the same step of 1 must come out as -1.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  pump->Handle(wheel);
  wheel.wheel.y = 0;  // no step at all: nothing queued
  pump->Handle(wheel);
  ASSERT_EQ(queue.size(), 3u);
  // Both steps report the last mouse position, with y flipped: 400 - 100 = 300.
  for (std::size_t i : {1u, 2u}) {
    const PointerEvent& e = queue.events()[i];
    EXPECT_EQ(e.phase, PointerPhase::Wheel);
    EXPECT_FLOAT_EQ(e.position.x, 50);
    EXPECT_FLOAT_EQ(e.position.y, 300);
  }
  EXPECT_FLOAT_EQ(queue.events()[1].wheel.y, 1);
  EXPECT_FLOAT_EQ(queue.events()[2].wheel.y, -1);
}

TEST_F(Pump, BackKeysAndFocusChangesReachTheSignalsItWasGiven) {
  auto key = [](SDL_Keycode sym, Uint8 repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  };
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  // An ordinary key must not count as a back press.
  pump->Handle(key(SDLK_a, 0));
  pump->Handle(key(SDLK_ESCAPE, 1));  // a held key's repeats are not presses
  EXPECT_FALSE(signals.TakeBack());
  pump->Handle(key(SDLK_ESCAPE, 0));
  pump->Handle(key(SDLK_AC_BACK, 0));
  EXPECT_TRUE(signals.TakeBack());
  EXPECT_FALSE(signals.TakeBack());  // taken once, however many presses

  for (Uint8 away :
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
    pump->Handle(window(away));
    EXPECT_FALSE(signals.focused()) << int(away);
    // Focus is restored after each way of losing it; otherwise the next one would pass without
    // having changed anything.
    pump->Handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(signals.focused());
  }
}

}  // namespace
}  // namespace orv::test
