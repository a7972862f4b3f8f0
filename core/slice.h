// Slice: the component on the root of every piece (its children are the 60-degree slices).
// It flies a tapped piece to its board circle, lands it, and explodes its slices when the
// circle is cleared.
#pragma once

#include <glm/vec3.hpp>

#include "engine/anim/animation.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace orv {

class Slice : public Component {
  ORV_COMPONENT(Slice)

 public:
  // Per frame the piece covers this share of the distance left, whatever the frame time.
  static constexpr float FlightFraction = 0.18f;
  static constexpr float LandingDistance = 0.05f;  // world units

  Ref<GameObject> explosionParticle;  // effect template created at each exploding slice
  static inline Color explosionColor{1, 1, 1, 1};  // one colour for every explosion and burst
  bool canMove = false;                            // true while the piece flies
  glm::vec3 targetPos{0, 0, 0};                    // landing point: the target circle's position
  Ref<Animation> anim1;                            // the target circle's own animation
  Ref<Animation> anim2;                            // the target circle's pulse
  Ref<Transform> parentTransform;                  // the target circle

  void Reflect(FieldList& f) override;
  void Update() override;

  void Move(glm::vec3 target, Animation* a1, Animation* a2, Transform* transf);
  void SpawnParticle(bool canScore);

 private:
  void StopMovement();
};

}  // namespace orv
