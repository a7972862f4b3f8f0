// The small maths the effects share: clamping and easing curves on 0..1, colour helpers, and the
// scale that makes a picture cover the view. Pure functions, no engine state.
#pragma once

#include <algorithm>

#include <glm/vec2.hpp>

#include "engine/core/color.h"

namespace orv {

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Smooth start and end: 0 at or below 0, 1 at or above 1.
inline float SmoothStep(float x) {
  x = Clamp01(x);
  return 3 * x * x - 2 * x * x * x;
}

// 0 at 0, 1 at 1, overshooting above 1 in between (peaks near 1.1 at 0.6).
inline float EaseOutBack(float x) {
  const float d = x - 1;
  return 1 + 2.70158f * d * d * d + 1.70158f * d * d;
}

inline Color SetAlpha(Color color, float alpha) { return Color(color.r, color.g, color.b, alpha); }

// Each channel (alpha included) moved towards 1 by `fraction`.
inline Color TowardsWhite(Color c, float fraction) { return c + (Color(1) - c) * fraction; }

// The uniform scale at which a picture of `size` covers a view of `view` (world units) with a
// 2 % margin; 0 when the picture has no area.
inline float CoverFactor(glm::vec2 view, glm::vec2 size) {
  if (size.x <= 0 || size.y <= 0) return 0;
  return 1.02f * std::max(view.x / size.x, view.y / size.y);
}

}  // namespace orv
