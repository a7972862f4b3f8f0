/*
 * Registers a canvas with its engine's UI system while it is enabled, and fits its rect to the
 * screen. FitToScreen takes the scale from the scaler on the same object and stores it for
 * scaleFactor() before it touches the rect, so the scale is updated even when there is no rect.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_kinds.h"
#include "engine/ui/ui_system.h"

namespace orv {

void Canvas::Reflect(FieldList& f) { f.Add("sortingOrder", sortingOrder); }

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() { InstallUi(*engine()).AddCanvas(this); }

void Canvas::OnDisable() {
  // The lookup can find no UI system; then there is no list to leave.
  if (UiSystem* ui = UiSystem::Of(*engine())) ui->RemoveCanvas(this);
}

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(transform()); }

float Canvas::referencePixelsPerUnit() const {
  const auto* scaler = FirstOfKind<CanvasScaler>(gameObject(), UiKindCanvasScaler);
  return scaler && scaler->referencePixelsPerUnit > 0 ? scaler->referencePixelsPerUnit : 100;
}

glm::vec2 Canvas::size() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->rect().size : glm::vec2(0);
}

void Canvas::FitToScreen(glm::vec2 pixels) {
  const auto* scaler = FirstOfKind<CanvasScaler>(gameObject(), UiKindCanvasScaler);
  float scale = scaler ? scaler->Evaluate(pixels) : 1;
  // Written as a negation so that NaN falls back to 1 as well; the division below needs a positive
  // scale.
  if (!(scale > 0)) scale = 1;
  scaleFactor_ = scale;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  rt->SetAnchorMin(glm::vec2(0));
  rt->SetAnchorMax(glm::vec2(0));
  rt->SetPivot(glm::vec2(0.5f));
  // Units times scale give the screen back: 780 × 1386 pixels at scale 1.5 make 520 × 924 units,
  // centred at (390, 693) pixels.
  rt->SetSizeDelta(pixels / scale);
  rt->SetAnchoredPosition(pixels * 0.5f);
  if (rt->localRotation() != 0) rt->SetLocalRotation(0);
  const glm::vec3 s(scale, scale, 1);
  if (rt->localScale() != s) rt->SetLocalScale(s);
}

Canvas* Canvas::RootCanvasOf(const GameObject* object) {
  Canvas* found = nullptr;
  // The walk goes on after a match, so the canvas nearest the root replaces those found below it.
  for (const GameObject* go = object; go; go = go->parent())
    if (auto* c = FirstOfKind<Canvas>(go, UiKindCanvas)) found = c;
  return found;
}

}  // namespace orv
