/*
 * Turns pointer actions into events appended in call order, and drops handled ones from the front.
 */
#include "engine/input/input_queue.h"

#include <algorithm>

namespace orv {

void InputQueue::PushDown(glm::vec2 position, int pointerId) {
  Push({PointerPhase::Down, pointerId, position});
}

void InputQueue::PushUp(glm::vec2 position, int pointerId) {
  Push({PointerPhase::Up, pointerId, position});
}

void InputQueue::PushMove(glm::vec2 position, int pointerId) {
  Push({PointerPhase::Move, pointerId, position});
}

void InputQueue::PushWheel(glm::vec2 position, glm::vec2 steps) {
  Push({PointerPhase::Wheel, PointerEvent::MousePointer, position, steps});
}

void InputQueue::PushTap(glm::vec2 position, int pointerId) {
  PushDown(position, pointerId);
  PushUp(position, pointerId);
}

void InputQueue::Consume(std::size_t count) {
  // Clamped, because erasing past the end is undefined: asked to drop 3 with 1 event left, it
  // drops 1.
  count = std::min(count, events_.size());
  events_.erase(events_.begin(), events_.begin() + static_cast<long>(count));
}

}  // namespace orv
