/*
 * Works out how many output pixels one canvas unit covers, from a fixed factor or by comparing the
 * screen with a reference size.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace orv {

void CanvasScaler::Reflect(FieldList& f) {
  f.AddEnum("uiScaleMode", uiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
  f.Add("referenceResolution", referenceResolution);
  f.Add("matchWidthOrHeight", matchWidthOrHeight);
  f.Add("scaleFactor", scaleFactor);
  f.Add("referencePixelsPerUnit", referencePixelsPerUnit);
}

float CanvasScaler::ScaleWithScreenSize(glm::vec2 screen, glm::vec2 reference, float match) {
  // The logarithms need positive ratios; zero, negative or NaN sizes give scale 1 instead.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  const float t = std::clamp(match, 0.0f, 1.0f);
  const double logW = std::log2(static_cast<double>(screen.x) / reference.x);
  const double logH = std::log2(static_cast<double>(screen.y) / reference.y);
  // Blending logarithms weighs the stretches as ratios: 2 and 4 at match 0.5 give 2 ^ 1.5, about
  // 2.83, not 3.
  return static_cast<float>(std::exp2(logW + (logH - logW) * t));
}

float CanvasScaler::Evaluate(glm::vec2 pixels) const {
  if (uiScaleMode == UiScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  return ScaleWithScreenSize(pixels, referenceResolution, matchWidthOrHeight);
}

}  // namespace orv
