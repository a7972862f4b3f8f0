// Circle: a board circle with six slots. A tap sends the current piece here when every slot
// it needs is free; the landing that fills the sixth slot clears this circle and its two
// neighbours (without chaining), paying a token and bursting for each.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace orv {

class SpriteRenderer;

class Circle : public Component {
  ORV_COMPONENT(Circle)

 public:
  static constexpr int SlotCount = 6;
  static constexpr int FixedChildren = 4;  // children before the landed pieces

  std::vector<Ref<GameObject>> neighbours;  // entries 0 and 1 are cleared with this circle
  Ref<Transform> mainCircleTransform;       // the centre circle (tagged "MainCircle")
  glm::vec3 startPosition{0, 0, 0};         // world position at start: the landing target
  Ref<Animation> anim;                      // this circle's own animation player
  Ref<Animation> circlePulseAnim;           // the pulse on the first child of "MiddleCircle"
  Ref<SpriteRenderer> pulseRenderer;        // its ring: enabled only while it shows
  int fullSlicesCount = 0;                  // taken slots
  bool isActive = true;                     // false while a piece flies here
  std::vector<bool> isEmpty;                // per slot: true when free

  void Reflect(FieldList& f) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnTap() override;

  // Plays the pulse ring `pulse` and shows its renderer; the ring rests at alpha 0, and its
  // circle's LateUpdate hides the renderer again once the pulse has faded out.
  static void PlayPulse(Animation* pulse);

  void CheckFullSlices();
  void ResetSlices(bool canScore);
  // True when a piece of `count` slices at slot index `slot` would find its slots free.
  bool Fits(int slot, int count) const;

 private:
  void ResetNeighbours();
};

}  // namespace orv
