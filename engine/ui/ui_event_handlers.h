// Interfaces a UI component implements to receive pointer events from the EventSystem. A press
// goes to the first component up the tree from the graphic under the finger that implements
// UiPointerHandler (so a label inside a button routes to the button); a drag to the first
// UiDragHandler up the tree (a scroll view); a wheel step to the first UiScrollHandler.
#pragma once

#include <glm/vec2.hpp>

namespace orv {

// One pointer's event, positions in engine pixels (origin bottom left).
struct UiPointer {
  int pointerId = 0;
  glm::vec2 position{0, 0};
  glm::vec2 pressPosition{0, 0};
  glm::vec2 delta{0, 0};  // since the previous event of this pointer
};

class UiPointerHandler {
 public:
  virtual ~UiPointerHandler() = default;
  virtual void OnPointerDown(const UiPointer&) {}
  // The press ended: released, or cancelled by a drag.
  virtual void OnPointerUp(const UiPointer&) {}
  // Released over the same handler that was pressed, with no drag in between.
  virtual void OnPointerClick(const UiPointer&) {}
  // While pressed: whether the pointer is over this handler.
  virtual void OnPointerInside(bool inside) { (void)inside; }
};

class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  // A press landed inside this handler (it may become a drag).
  virtual void OnInitializePotentialDrag(const UiPointer&) {}
  virtual void OnBeginDrag(const UiPointer&) {}
  virtual void OnDrag(const UiPointer&) {}
  virtual void OnEndDrag(const UiPointer&) {}
};

// Mouse-wheel steps over the first UiScrollHandler up the tree from the graphic under the mouse.
class UiScrollHandler {
 public:
  virtual ~UiScrollHandler() = default;
  // (dx, dy) in wheel steps; dy > 0 rolls away from the player (towards the top of a list).
  virtual void OnScroll(glm::vec2 steps) = 0;
};

}  // namespace orv
