/*
 * Maps the button's state to a colour, fades the target graphic's tint towards it and runs onClick
 * for presses that are allowed. The pointer handlers only set flags; each StepTint compares the
 * wanted colour with the end of the current fade and starts a new fade when they differ.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"

namespace orv {

void Button::Reflect(FieldList& f) {
  f.Add("interactable", interactable);
  f.AddEnum("transition", transition, {"None", "ColorTint"});
  f.Add("targetGraphic", targetGraphic);
  f.Add("normalColor", normalColor);
  f.Add("highlightedColor", highlightedColor);
  f.Add("pressedColor", pressedColor);
  f.Add("disabledColor", disabledColor);
  f.Add("colorMultiplier", colorMultiplier);
  f.Add("fadeDuration", fadeDuration);
  f.Add("onClick", onClick);
}

Graphic* Button::target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// Disabled wins over pressed. The pressed colour needs both flags, so a held finger that slides
// off shows the normal colour, and sliding back shows pressed again.
Color Button::StateColor() const {
  Color c = normalColor;
  if (!IsInteractable())
    c = disabledColor;
  else if (pressed_ && inside_)
    c = pressedColor;
  // The clamp matters for multipliers above 1: 200/255 times 2 would be about 1.57 and becomes 1.
  return glm::clamp(c * colorMultiplier, Color(0), Color(1));
}

void Button::SetTintNow(const Color& c) {
  tintFrom_ = tintTo_ = c;
  // Marks the fade as finished, so the next step with the same colour stays at its end.
  tintElapsed_ = fadeDuration;
  if (Graphic* g = target(); g && transition == ButtonTransition::ColorTint) g->SetTint(c);
}

void Button::OnEnable() {
  tintStarted_ = false;
  StepTint(0);
}

void Button::OnDisable() {
  // A press cut short by disabling must not show as pressed when the button is enabled again.
  pressed_ = inside_ = false;
  if (Graphic* g = target(); g && transition == ButtonTransition::ColorTint)
    g->SetTint(normalColor);
  tintStarted_ = false;
}

void Button::Update() { StepTint(Time::unscaledDeltaTime()); }

void Button::StepTint(float dt) {
  const Color want = StateColor();
  if (!tintStarted_) {
    // The first state shows at once; later changes fade.
    tintStarted_ = true;
    SetTintNow(want);
    return;
  }
  Graphic* g = target();
  if (want != tintTo_) {
    // Starts from the tint on show, so a change in mid-fade does not jump. Halfway from 1 to
    // 200/255 the tint is about 0.89, and a release then fades back from there.
    tintFrom_ = g ? g->tint() : tintTo_;
    tintTo_ = want;
    tintElapsed_ = 0;
  } else {
    tintElapsed_ += dt;
  }
  if (!g || transition != ButtonTransition::ColorTint) return;
  // A duration of zero or less skips the division and goes straight to the end colour.
  const float t = fadeDuration > 0 ? std::clamp(tintElapsed_ / fadeDuration, 0.0f, 1.0f) : 1.0f;
  g->SetTint(tintFrom_ + (tintTo_ - tintFrom_) * t);
}

void Button::OnPointerDown(const UiPointer&) {
  pressed_ = true;
  inside_ = true;
}

void Button::OnPointerUp(const UiPointer&) { pressed_ = false; }

void Button::OnPointerClick(const UiPointer&) { Press(); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace orv
