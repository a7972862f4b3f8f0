/*
 * Keeps a value from 0 to 1, sets it from the pointer's place along the rect's width, and shows it
 * through the x anchors of the fill and handle. The setters pass values through Clean and then
 * Show, and SetValue adds the change event. A drag moves the value only while held_ is set, which
 * a refused press or drag start does not do.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"

namespace orv {

void Slider::Reflect(FieldList& f) {
  f.Add("interactable", interactable);
  f.Add("value", value_);
  f.Add("step", step);
  f.Add("pressedScale", pressedScale);
  f.Add("fillRect", fillRect);
  f.Add("handleRect", handleRect);
  f.Add("onValueChanged", onValueChanged);
}

void Slider::Awake() {
  // Reflect exposes value_ directly, so a loaded value may not have been through Clean yet.
  value_ = Clean(value_);
  Show();
}

void Slider::OnDisable() { Hold(false); }

float Slider::Clean(float v) const {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, 0.0f, 1.0f);
  // Rounding to a step can pass 1, hence the second clamp: step 0.6 turns 1 into 1.2, then back
  // into 1.
  if (step > 0) v = std::clamp(std::round(v / step) * step, 0.0f, 1.0f);
  return v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  Show();
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // Compares cleaned values, so moving a finger within one step raises no event.
  if (value_ != before) onValueChanged.Invoke();
}

void Slider::Show() {
  if (RectTransform* fill = fillRect.Get()) {
    fill->SetAnchorMin({0, fill->anchorMin().y});
    fill->SetAnchorMax({value_, fill->anchorMax().y});
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->SetAnchorMin({value_, handle->anchorMin().y});
    handle->SetAnchorMax({value_, handle->anchorMax().y});
  }
}

void Slider::Hold(bool held) {
  held_ = held;
  if (RectTransform* handle = handleRect.Get()) {
    const float s = held ? pressedScale : 1.0f;
    handle->SetLocalScale(glm::vec3(s, s, 1));
  }
}

void Slider::FollowFinger(glm::vec2 screen) {
  auto* rt = RectTransform::Of(transform());
  if (!rt) return;
  const glm::vec2 local(rt->InverseTransformPoint(glm::vec3(screen, 0)));
  const UiRect r = rt->rect();
  if (!std::isfinite(local.x) || r.width() <= 0) return;
  SetValue((local.x - r.min.x) / r.width());
}

void Slider::OnPointerDown(const UiPointer& p) {
  if (!interactable || !CanvasGroup::AllowsInteraction(gameObject())) return;
  Hold(true);
  FollowFinger(p.position);
}

// Also at the start of a drag (the event system ends the press then); OnBeginDrag holds again.
void Slider::OnPointerUp(const UiPointer&) { Hold(false); }

void Slider::OnBeginDrag(const UiPointer& p) {
  if (!interactable || !CanvasGroup::AllowsInteraction(gameObject())) return;
  Hold(true);
  FollowFinger(p.position);
}

void Slider::OnDrag(const UiPointer& p) {
  if (held_) FollowFinger(p.position);
}

void Slider::OnEndDrag(const UiPointer& p) {
  // The last position is taken before Hold clears held_.
  if (held_) FollowFinger(p.position);
  Hold(false);
}

}  // namespace orv
