/*
 * Works out the tap circle in world space from the transform on every call, keeping no cached
 * copy.
 */
#include "engine/input/tap_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace orv {

void TapArea::Reflect(FieldList& f) {
  f.Add("radius", radius);
  f.Add("offset", offset);
}

glm::vec3 TapArea::WorldCenter() const { return transform()->TransformPoint(glm::vec3(offset, 0)); }

float TapArea::WorldRadius() const {
  const glm::vec3 s = transform()->lossyScale();
  // A radius of 0.5 under scale (-2, 3) gives 1.5; a negative radius counts as 0.
  return std::max(0.0f, radius) * std::max(std::abs(s.x), std::abs(s.y));
}

bool TapArea::Contains(glm::vec2 worldPoint) const {
  const glm::vec2 d = worldPoint - glm::vec2(WorldCenter());
  const float r = WorldRadius();
  return d.x * d.x + d.y * d.y <= r * r;
}

}  // namespace orv
