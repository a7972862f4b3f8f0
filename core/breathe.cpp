/*
 * Sets the scale from a sine wave on unscaled time, overwriting x and y each frame.
 */
#include "core/breathe.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/transform.h"

namespace orv {

void Breathe::Reflect(FieldList& f) {
  f.Add("amplitude", amplitude);
  f.Add("period", period);
}

void Breathe::LateUpdate() {
  t_ += Time::unscaledDeltaTime();
  // The floor keeps a zero or negative period from reaching the division.
  const float p = period > 0.05f ? period : 0.05f;
  const float k = 1 + amplitude * std::sin(t_ * 6.2831853f / p);
  transform()->SetLocalScale(glm::vec3(k, k, 1));
}

}  // namespace orv
