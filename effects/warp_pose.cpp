/*
 * Turns warp progress and the starting camera size into one complete pose with no stored state, so
 * a pose never depends on the frames before it. Spans map u to local 0..1 values, which the curves
 * then shape.
 */
#include "effects/warp_pose.h"

#include <cmath>
#include <numbers>

#include "effects/fx_math.h"

namespace orv {

float WarpSpan::At(float u) const { return Clamp01((u - start) / length); }

WarpPose WarpPoseAt(float u, float baseSize) {
  const WarpKeyframes& k = WarpKeys;
  WarpPose p;
  p.spawnStreaks = u < k.streaksUntil;
  p.swapDue = u >= k.swapAt;

  const float swell = std::sin(k.core.At(u) * std::numbers::pi_v<float>);
  p.coreScale = 1 + (k.coreGrowth * baseSize - 1) * swell;
  p.coreAlpha = k.coreAlpha * swell;

  // Both branches give 0.82 × baseSize at u = 0.55, so the camera turns around without a jump.
  p.cameraSize = u < k.zoomOut.start
                     ? baseSize * (1 - k.zoomDepth * SmoothStep(u / k.zoomIn.length))
                     : baseSize * (k.zoomNear + k.zoomDepth * SmoothStep(k.zoomOut.At(u)));

  const float l = k.oldBackground.At(u);
  p.oldGrowth = 1 + k.oldGrowth * l * l;
  p.oldAlpha = 1 - l;

  const float o = k.newBackground.At(u);
  p.newGrowth = k.newStartScale - k.newSettle * (1 - (1 - o) * (1 - o));
  p.newAlpha = o;

  const float b = k.planet.At(u);
  p.planetSize = k.planetMin + (k.planetMax * baseSize - k.planetMin) * b * b * b;
  // Reaches 1 at b = 0.2 and holds it to 0.8; b = 0.9 gives 5 × 0.1 = 0.5.
  p.planetAlpha = Clamp01(k.planetFade * (b < k.planetFadeOut ? b : 1 - b));

  p.flashAlpha = k.flashAlpha * Clamp01(1 - std::abs(u - k.flashPeak) / k.flashHalfWidth);
  return p;
}

}  // namespace orv
