// InputQueue: pointer events waiting for the next Input phase. Platform backends push what the
// player does; tests and the console push the same events, so both take one path.
// Main thread only.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/pointer_event.h"

namespace orv {

class InputQueue {
 public:
  void Push(const PointerEvent& event) { events_.push_back(event); }
  void PushDown(glm::vec2 position, int pointerId = PointerEvent::MousePointer);
  void PushUp(glm::vec2 position, int pointerId = PointerEvent::MousePointer);
  void PushMove(glm::vec2 position, int pointerId = PointerEvent::MousePointer);
  // A mouse-wheel step with the pointer at `position`.
  void PushWheel(glm::vec2 position, glm::vec2 steps);
  // A press and a release at the same point, delivered in the same frame.
  void PushTap(glm::vec2 position, int pointerId = PointerEvent::InjectedPointer);

  std::span<const PointerEvent> events() const { return events_; }
  std::size_t size() const { return events_.size(); }
  bool empty() const { return events_.empty(); }
  // Drops the first `count` events (the ones a frame handled), keeping any pushed meanwhile.
  void Consume(std::size_t count);
  void Clear() { events_.clear(); }

 private:
  std::vector<PointerEvent> events_;
};

}  // namespace orv
