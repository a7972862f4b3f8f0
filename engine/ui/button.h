// Button: clicks on release over itself. The press tints the target graphic: the tint moves to
// the colour of the new state over fadeDuration (0.1 s) of real time, so it works while the game
// is paused. States: normal (1, 1, 1, 1), pressed (200/255) while the finger is down over it,
// disabled (200/255, alpha 128/255) when not interactable. highlighted (245/255) is kept for
// pointers that hover; touch never shows it.
// onClick runs the calls bound in the scene file first, then the listeners added in code, and
// only while the button is active, enabled and interactable with no canvas group above it
// saying interactable false. A drag of 10 pixels or more in a scroll view cancels the click.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event_handlers.h"

namespace orv {

enum class ButtonTransition { None, ColorTint };

class Button : public Component, public UiPointerHandler {
  ORV_COMPONENT(Button)

 public:
  bool interactable = true;
  ButtonTransition transition = ButtonTransition::ColorTint;
  Ref<Graphic> targetGraphic;  // null: the graphic on this object
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{245.0f / 255, 245.0f / 255, 245.0f / 255, 1};
  Color pressedColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 1};
  Color disabledColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 128.0f / 255};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  Event onClick;

  void Reflect(FieldList& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Interactable here and not switched off by a canvas group above.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }
  // The target graphic in use (the field, or the graphic on this object).
  Graphic* target() const;
  // Advances the tint by `dt` real seconds (Update does this every frame).
  void StepTint(float dt);
  // Runs onClick as a click would, if the button is interactable.
  void Press();

  void OnPointerDown(const UiPointer&) override;
  void OnPointerUp(const UiPointer&) override;
  void OnPointerClick(const UiPointer&) override;
  void OnPointerInside(bool inside) override { inside_ = inside; }

 private:
  Color StateColor() const;
  void SetTintNow(const Color& c);

  bool pressed_ = false;
  bool inside_ = false;
  Color tintFrom_{1, 1, 1, 1};
  Color tintTo_{1, 1, 1, 1};
  float tintElapsed_ = 0;
  bool tintStarted_ = false;
};

}  // namespace orv
