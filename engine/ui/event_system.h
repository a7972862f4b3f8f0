// EventSystem: the UI side of pointer input, as the tap router's UiHitTester. A press goes to
// the topmost tap-target graphic under the point (draw order, honouring canvas groups and
// masks; see UiSystem::Raycast); if there is one the UI takes the press, so nothing behind it
// (a panel's contents, the board) sees it. The press then bubbles up the tree to the first
// UiPointerHandler (a button) and the first UiDragHandler (a scroll view). Moving 10 pixels or
// more starts a drag on the drag handler and cancels the press; releasing over the same pointer
// handler that was pressed, with no drag, is a click. Each pointer is tracked on its own. A wheel
// step goes to the first UiScrollHandler up from the topmost graphic under the mouse.
#pragma once

#include <array>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/ref.h"
#include "engine/input/ui_hit_tester.h"

namespace orv {

class Component;
class GameObject;
class UiSystem;

class EventSystem final : public UiHitTester {
 public:
  static constexpr float DragThreshold = 10;  // screen pixels

  explicit EventSystem(UiSystem& ui) : ui_(ui) {}

  bool OnPointerDown(glm::vec2 position, int pointerId) override;
  void OnPointerUp(glm::vec2 position, int pointerId) override;
  void OnPointerMove(glm::vec2 position, int pointerId) override;
  void OnWheel(glm::vec2 position, glm::vec2 steps) override;

  // The component that would take a press at `position` (the first pointer handler up from the
  // topmost graphic there), or null.
  Component* PressHandlerAt(glm::vec2 position);
  // Presses and releases at the centre of `object`'s rect, as a finger would. False, with the
  // reason in `error`, when the object is inactive, not a UI object, has nothing to click,
  // is not interactable, or something else takes a press at that point.
  bool ClickObject(GameObject* object, std::string* error = nullptr);

  // The first active, enabled component of type I at or above `object`.
  template <class I>
  static Component* FindHandler(GameObject* object);

 private:
  struct PointerState {
    int id = -1;
    bool down = false;
    bool dragging = false;
    glm::vec2 pressPosition{0, 0};
    glm::vec2 lastPosition{0, 0};
    Ref<Component> press;
    Ref<Component> drag;
  };
  PointerState* Find(int pointerId, bool create);
  void Cancel(PointerState& state);

  UiSystem& ui_;
  std::array<PointerState, 10> pointers_{};
};

// ClickObject on the UI of the current engine (the console's `click PATH`).
bool ClickObject(GameObject* object, std::string* error = nullptr);

}  // namespace orv

#include "engine/core/component.h"

template <class I>
orv::Component* orv::EventSystem::FindHandler(GameObject* object) {
  for (GameObject* go = object; go; go = go->parent())
    for (const auto& c : go->components())
      if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
  return nullptr;
}
