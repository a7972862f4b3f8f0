// SpaceFX: the effect host (sprite pool, bursts, camera shake, warp). It is created by the area
// theme after every scene load; until then `Instance()` is null and callers skip their effects.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class SpaceFX : public Component {
  ORV_COMPONENT(SpaceFX)

 public:
  static SpaceFX* Instance() { return instance.Get(); }
  static inline Ref<SpaceFX> instance;
  static inline bool Warping = false;  // true while a warp transition runs

  void Awake() override { instance = this; }

  // A burst of `count` sparks with a ring at `position`, in `color`, scaled by `power`.
  void Burst(glm::vec3 position, Color color, int count, float power);
  // Makes the camera shake at least this strongly (world units).
  void Shake(float strength);
};

}  // namespace orv
