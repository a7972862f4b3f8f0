// Slider: a value from 0 to 1 set by a finger along the slider's own rect, left to right. A
// press jumps the value to the finger and a drag follows it (so a slider takes drags itself and
// no scroll view behind it moves). The fill rect's right anchor and the handle rect's anchors
// follow the value. `step` above 0 snaps the value to multiples of it. onValueChanged runs each
// time the value changes through a finger or SetValue, never for SetValueWithoutNotify. The
// press tints nothing; the handle grows by pressedScale while held. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_handlers.h"

namespace orv {

class Slider : public Component, public UiPointerHandler, public UiDragHandler {
  ORV_COMPONENT(Slider)

 public:
  bool interactable = true;
  float step = 0;
  float pressedScale = 1.15f;
  Ref<RectTransform> fillRect;    // stretched from the left edge to the value
  Ref<RectTransform> handleRect;  // centred on the value
  Event onValueChanged;

  void Reflect(FieldList& f) override;
  void Awake() override;
  void OnDisable() override;

  float value() const { return value_; }
  // Clamped to 0..1 and snapped; runs onValueChanged when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  bool held() const { return held_; }

  void OnPointerDown(const UiPointer& p) override;
  void OnPointerUp(const UiPointer& p) override;
  void OnBeginDrag(const UiPointer& p) override;
  void OnDrag(const UiPointer& p) override;
  void OnEndDrag(const UiPointer& p) override;

 private:
  float Clean(float v) const;
  void FollowFinger(glm::vec2 screen);
  void Show();
  void Hold(bool held);

  float value_ = 1;
  bool held_ = false;
};

}  // namespace orv
