// PointerEvent: a press, release or move of one pointer (the mouse, a finger, or an injected
// tap), or a mouse-wheel step, at a position in engine pixels with the origin at the bottom left
// of the screen.
#pragma once

#include <glm/vec2.hpp>

namespace orv {

enum class PointerPhase { Down, Up, Move, Wheel };

struct PointerEvent {
  // Pointer ids: the mouse is 0, fingers count up from 1, injected taps use InjectedPointer.
  static constexpr int MousePointer = 0;
  static constexpr int FirstFinger = 1;
  static constexpr int InjectedPointer = 1000;

  PointerPhase phase = PointerPhase::Down;
  int pointerId = MousePointer;
  glm::vec2 position{0, 0};  // engine pixels, origin bottom left
  // Wheel only: steps along x (right positive) and y (away from the player positive).
  glm::vec2 wheel{0, 0};
};

}  // namespace orv
