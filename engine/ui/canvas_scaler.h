// CanvasScaler: how big canvas units are on the screen.
//   ScaleWithScreenSize: logW = log2(screenW / refW), logH = log2(screenH / refH),
//                        scaleFactor = 2 ^ lerp(logW, logH, matchWidthOrHeight)
//     so match 0 keeps the reference width, 1 the reference height, 0.5 averages the two
//     stretches (×2 on one axis and ×½ on the other give exactly 1).
//   ConstantPixelSize:   scaleFactor as set.
// The canvas asks for it every frame just before it draws.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace orv {

enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
  ORV_COMPONENT(CanvasScaler)

 public:
  UiScaleMode uiScaleMode = UiScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{520, 924};
  float matchWidthOrHeight = 0;  // clamped to [0, 1]
  float scaleFactor = 1;         // ConstantPixelSize only
  float referencePixelsPerUnit = 100;

  void Reflect(FieldList& f) override;

  // The scale factor for a screen of `pixels`.
  float Evaluate(glm::vec2 pixels) const;

  static float ScaleWithScreenSize(glm::vec2 screen, glm::vec2 reference, float match);
};

}  // namespace orv
