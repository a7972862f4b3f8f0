/*
 * Turns pointer and wheel input into presses, clicks, drags and scrolls on UI components. Each
 * pointer holds a slot from down to up that remembers the handlers found under the press, so moves
 * and the release go to those, not to whatever lies under the finger by then. Once a drag begins,
 * the press can no longer become a click. ClickObject sends its press and release through the same
 * path as a finger.
 */
#include "engine/ui/event_system.h"

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/input/pointer_event.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event_handlers.h"
#include "engine/ui/ui_system.h"

namespace orv {

namespace {

// The pointer id ClickObject presses with, apart from fingers and injected taps.
constexpr int ClickPointer = PointerEvent::InjectedPointer + 1;

// The handler interfaces are not bases of Component, so reaching one takes a dynamic cast across
// the object. An empty reference gives null, which callers test for.
template <class I>
I* As(const Ref<Component>& ref) {
  return dynamic_cast<I*>(ref.Get());
}

}  // namespace

// A slot with the same id is returned even while it is down, which is why OnPointerDown cancels
// first. Otherwise a new pointer takes over a slot that is up, wiped of its old state.
EventSystem::PointerState* EventSystem::Find(int pointerId, bool create) {
  for (PointerState& s : pointers_)
    if (s.id == pointerId) return &s;
  if (!create) return nullptr;
  for (PointerState& s : pointers_) {
    if (!s.down) {
      s = PointerState{};
      s.id = pointerId;
      return &s;
    }
  }
  return nullptr;  // more fingers than anyone has
}

// Ends a gesture without a click. If a drag had taken over, press is already empty, so its handler
// does not get a second OnPointerUp.
void EventSystem::Cancel(PointerState& s) {
  UiPointer p{s.id, s.lastPosition, s.pressPosition, {0, 0}};
  if (auto* h = As<UiPointerHandler>(s.press)) h->OnPointerUp(p);
  if (s.dragging)
    if (auto* d = As<UiDragHandler>(s.drag)) d->OnEndDrag(p);
  s = PointerState{};
}

Component* EventSystem::PressHandlerAt(glm::vec2 position) {
  Graphic* hit = ui_.Raycast(position);
  return hit ? FindHandler<UiPointerHandler>(hit->gameObject()) : nullptr;
}

bool EventSystem::OnPointerDown(glm::vec2 position, int pointerId) {
  ui_.Refresh();
  Graphic* hit = ui_.Raycast(position);
  if (!hit) return false;
  PointerState* s = Find(pointerId, true);
  // A graphic was hit, so the UI still claims the press although no slot is free to follow it.
  if (!s) return true;
  if (s->down) Cancel(*s);
  s->id = pointerId;
  s->down = true;
  s->pressPosition = s->lastPosition = position;
  s->press = FindHandler<UiPointerHandler>(hit->gameObject());
  s->drag = FindHandler<UiDragHandler>(hit->gameObject());
  const UiPointer p{pointerId, position, position, {0, 0}};
  if (auto* d = As<UiDragHandler>(s->drag)) d->OnInitializePotentialDrag(p);
  if (auto* h = As<UiPointerHandler>(s->press)) h->OnPointerDown(p);
  return true;
}

void EventSystem::OnPointerMove(glm::vec2 position, int pointerId) {
  PointerState* s = Find(pointerId, false);
  if (!s || !s->down) return;
  // Built before lastPosition moves on, because the delta is the step from the previous position.
  const UiPointer p{pointerId, position, s->pressPosition, position - s->lastPosition};
  s->lastPosition = position;
  // The distance counts from the press, so small steps add up: two moves of 6 pixels the same way
  // make 12. Without a drag handler the press goes on however far the finger moves.
  if (!s->dragging && As<UiDragHandler>(s->drag) &&
      glm::distance(position, s->pressPosition) >= DragThreshold) {
    s->dragging = true;
    // The drag takes over: the press ends without a click.
    if (auto* h = As<UiPointerHandler>(s->press)) h->OnPointerUp(p);
    // Emptied so that the release sends neither another OnPointerUp nor a click.
    s->press.Reset();
    if (auto* d = As<UiDragHandler>(s->drag)) d->OnBeginDrag(p);
  }
  if (s->dragging) {
    if (auto* d = As<UiDragHandler>(s->drag)) d->OnDrag(p);
  } else if (auto* h = As<UiPointerHandler>(s->press)) {
    ui_.Refresh();
    // Compares handlers, not graphics, so moving between graphics that lead to the same handler
    // still counts as inside.
    h->OnPointerInside(PressHandlerAt(position) == s->press.Get());
  }
}

void EventSystem::OnWheel(glm::vec2 position, glm::vec2 steps) {
  ui_.Refresh();
  Graphic* hit = ui_.Raycast(position);
  if (!hit) return;
  if (auto* h = dynamic_cast<UiScrollHandler*>(FindHandler<UiScrollHandler>(hit->gameObject())))
    h->OnScroll(steps);
}

void EventSystem::OnPointerUp(glm::vec2 position, int pointerId) {
  PointerState* s = Find(pointerId, false);
  if (!s || !s->down) return;
  const UiPointer p{pointerId, position, s->pressPosition, position - s->lastPosition};
  // The slot is freed before any handler runs. A handler that calls back into the event system
  // then finds this pointer up, and nothing it stores in the slot is overwritten afterwards.
  PointerState ended = *s;
  *s = PointerState{};
  if (auto* h = As<UiPointerHandler>(ended.press)) {
    h->OnPointerUp(p);
    // OnPointerUp may have changed the UI, so the hit test needs a refresh, and the handler is
    // looked up again before the click.
    ui_.Refresh();
    if (!ended.dragging && PressHandlerAt(position) == ended.press.Get())
      if (auto* again = As<UiPointerHandler>(ended.press)) again->OnPointerClick(p);
  }
  if (ended.dragging)
    if (auto* d = As<UiDragHandler>(ended.drag)) d->OnEndDrag(p);
}

bool EventSystem::ClickObject(GameObject* object, std::string* error) {
  auto fail = [error, object](const std::string& why) {
    if (error) *error = (object ? object->Path() + " " : std::string()) + why;
    return false;
  };
  if (!object) return fail("no such object");
  if (!object->activeInHierarchy()) return fail("is not active");
  RectTransform* rt = RectTransform::Of(object->transform());
  if (!rt) return fail("is not a UI object");
  ui_.Refresh();
  Component* wanted = FindHandler<UiPointerHandler>(object);
  if (!wanted) return fail("has nothing to click");
  // Checked here to give the caller a reason; Press would just ignore the click.
  if (auto* button = dynamic_cast<Button*>(wanted); button && !button->IsInteractable())
    return fail("is not interactable");
  const glm::vec2 centre(rt->TransformPoint(glm::vec3(rt->rect().center(), 0)));
  Graphic* hit = ui_.Raycast(centre);
  if (!hit) return fail("takes no tap at its centre");
  // A graphic on top is no obstacle as long as it leads to the same handler.
  if (FindHandler<UiPointerHandler>(hit->gameObject()) != wanted)
    return fail("is covered by " + hit->gameObject()->Path() + " at its centre");
  OnPointerDown(centre, ClickPointer);
  OnPointerUp(centre, ClickPointer);
  return true;
}

bool ClickObject(GameObject* object, std::string* error) {
  Engine* engine = object ? object->engine() : nullptr;
  // A null object ends here too, since the engine is reached through it.
  if (!engine) {
    if (error) *error = "no engine";
    return false;
  }
  return InstallUi(*engine).events().ClickObject(object, error);
}

}  // namespace orv
