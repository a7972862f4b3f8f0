// AnimatedColorTarget: a component whose colour an Animation's colour track may drive. A UI
// graphic implements it; without one on the object, the animation drives its SpriteRenderer.
#pragma once

#include "engine/core/color.h"

namespace orv {

class AnimatedColorTarget {
 public:
  virtual ~AnimatedColorTarget() = default;
  virtual void SetAnimatedColor(const Color& color) = 0;
  virtual Color GetAnimatedColor() const = 0;
};

}  // namespace orv
