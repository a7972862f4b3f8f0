// Canvas: the root of a screen-space UI. Its rect covers the screen: it sits at the screen's
// centre with size screen pixels / scaleFactor canvas units and local scale scaleFactor, so the
// UI's world space is screen pixels (origin bottom left). The scale factor comes from a
// CanvasScaler on the same object (1 without one). Canvases draw after the world, by
// sortingOrder, then in scene order; inside a canvas, in hierarchy order (parents before
// children, later siblings on top). A Canvas under another canvas is part of that one.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace orv {

class Canvas : public Component {
  ORV_COMPONENT(Canvas)

 public:
  int sortingOrder = 0;

  void Reflect(FieldList& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  RectTransform* rectTransform() const;
  // Output pixels per canvas unit.
  float scaleFactor() const { return scaleFactor_; }
  // Sprite pixels per canvas unit for a sprite of 100 pixels per unit (the scaler's setting).
  float referencePixelsPerUnit() const;
  // The canvas's size in canvas units.
  glm::vec2 size() const;

  // Re-evaluates the scale factor and fits the rect to a screen of `pixels`.
  void FitToScreen(glm::vec2 pixels);

  // The topmost enabled canvas at or above `object`, or null.
  static Canvas* RootCanvasOf(const GameObject* object);
  bool IsRoot() const { return RootCanvasOf(gameObject()) == this; }

 private:
  float scaleFactor_ = 1;
};

}  // namespace orv
