// Camera: the orthographic view of the world. It sits at its transform's (x, y), looks along +z
// (larger z is farther) and shows `orthographicSize` world units above and below its centre;
// the width follows the aspect ratio. Rotation of its transform is not applied to the view.
//
// Screen points are engine pixels with the origin at the bottom left of the screen; their z is
// the distance along the view axis (world z − camera z), as in the usual engine API.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace orv {

class Engine;

class Camera : public Component {
  ORV_COMPONENT(Camera)

 public:
  float orthographicSize = 5;                     // world units, half the view height, > 0
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  // the frame's clear colour

  void Reflect(FieldList& f) override;

  // The first enabled camera on an active object tagged "MainCamera", in scene order; null
  // when there is none. MainOf searches a given engine, main() the current one.
  static Camera* main();
  static Camera* MainOf(Engine& engine);

  // Width over height: the screen's unless an aspect was set.
  float aspect() const;
  void SetAspect(float aspect);  // ≤ 0 returns to the screen's
  void ResetAspect() { aspectOverride_ = 0; }

  // The visible extent in world units: (2 × orthographicSize × aspect, 2 × orthographicSize).
  glm::vec2 viewSize() const;

  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

 private:
  glm::vec2 ScreenPixels() const;  // the size of this camera's engine's screen
  float aspectOverride_ = 0;
};

}  // namespace orv
