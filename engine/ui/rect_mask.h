// RectMask: clips its subtree to its rect (axis-aligned, in screen pixels). Nested masks clip to
// the intersection. Graphics wholly outside the clip are neither drawn nor hit; graphics partly
// outside are clipped per pixel, and only their visible part takes taps.
#pragma once

#include "engine/core/component.h"

namespace orv {

class RectMask : public Component {
  ORV_COMPONENT(RectMask)

 public:
  void Reflect(FieldList&) override {}
};

}  // namespace orv
