// UiHitTester: how the UI takes pointer events before the world sees them. The tap router
// offers every press to it first; a press it takes (a tap target under the point) never
// reaches a world TapArea. Releases and moves always go to it, so it can finish clicks and drags.
// Positions are engine pixels, origin bottom left. Called from the Input phase, before Update.
#pragma once

#include <glm/vec2.hpp>

namespace orv {

class UiHitTester {
 public:
  virtual ~UiHitTester() = default;
  // True when the UI takes this press.
  virtual bool OnPointerDown(glm::vec2 position, int pointerId) = 0;
  virtual void OnPointerUp(glm::vec2 position, int pointerId) = 0;
  virtual void OnPointerMove(glm::vec2 position, int pointerId) = 0;
  // A mouse-wheel step over `position`; the world never sees wheels.
  virtual void OnWheel(glm::vec2 position, glm::vec2 steps) {
    (void)position;
    (void)steps;
  }
};

}  // namespace orv
