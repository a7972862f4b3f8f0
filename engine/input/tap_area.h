// TapArea: a circular tap collider. A press inside it (and not taken by the UI) calls OnTap on
// every enabled component of its object, when this is the topmost TapArea under the point.
// The radius is in local units, scaled by the larger of the transform's lossy x and y scale.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace orv {

class TapArea : public Component {
  ORV_COMPONENT(TapArea)

 public:
  float radius = 0.5f;     // local units, ≥ 0
  glm::vec2 offset{0, 0};  // centre in local units

  void Reflect(FieldList& f) override;

  glm::vec3 WorldCenter() const;
  float WorldRadius() const;
  // Inside the circle, in the world's x-y plane (edge included).
  bool Contains(glm::vec2 worldPoint) const;
};

}  // namespace orv
