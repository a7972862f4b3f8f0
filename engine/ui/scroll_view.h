// ScrollView: drags its content rect inside a viewport (clip the viewport with a RectMask).
// Runs on real time in LateUpdate, so it keeps moving while the game is paused.
//   bounds:  the content's rect in viewport space; content smaller than the view counts as the
//            view's size, placed around the content's pivot (it does not scroll).
//   drag:    pos = contentStart + (cursor − cursorStart); past the edge (elastic) the overshoot
//            is damped by RubberDelta. With inertia, v = lerp(v, Δpos/dt, clamp01(10·dt)).
//   release: per axis, back inside with SmoothDamp(smoothTime = elasticity) when out of bounds
//            (elastic), else v *= decelerationRate^dt and pos += v·dt; |v| < 1 snaps v to 0.
//   clamped: the content never leaves the bounds. Wheel: pos += (dx, −dy) × scrollSensitivity.
// A press inside becomes a drag after 10 pixels of movement, which cancels the click of any
// button under the finger.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_handlers.h"

namespace orv {

enum class MovementType { Unrestricted, Elastic, Clamped };

// The elastic pull of an overshoot `overStretching` in a view of `viewSize`.
float RubberDelta(float overStretching, float viewSize);
// Critically damped approach of `current` to `target`; never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

class ScrollView : public Component, public UiDragHandler, public UiScrollHandler {
  ORV_COMPONENT(ScrollView)

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: this object's rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;

  void Reflect(FieldList& f) override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnInitializePotentialDrag(const UiPointer& p) override;
  void OnBeginDrag(const UiPointer& p) override;
  void OnDrag(const UiPointer& p) override;
  void OnEndDrag(const UiPointer& p) override;
  // A mouse wheel step (dx, dy in wheel units; dy > 0 shows what lies above).
  void OnScroll(glm::vec2 delta) override;

  glm::vec2 velocity() const { return velocity_; }
  void SetVelocity(glm::vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  // Steps the motion by `dt` real seconds (LateUpdate does this every frame).
  void Step(float dt);
  // 0 at the bottom / left, 1 at the top / right (0.5 when the content does not scroll).
  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 p);

 private:
  struct Bounds {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
  };

  RectTransform* View() const;
  void UpdateBounds();
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  bool ToViewLocal(glm::vec2 screen, glm::vec2& out) const;
  void SetContentPosition(glm::vec2 p);

  Bounds viewBounds_, contentBounds_;
  glm::vec2 velocity_{0};
  glm::vec2 prevPosition_{0};
  glm::vec2 cursorStart_{0};
  glm::vec2 contentStart_{0};
  bool dragging_ = false;
  bool scrolling_ = false;
};

}  // namespace orv
