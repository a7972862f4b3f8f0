// BoardFit: on screens wider than the 9:16 design (tablets), the board grows so it keeps using
// the width: from scale 1 at 9:16 to TabletScale at 3:4 and wider, about 70 % of the view's
// width there, and moves down a little (TabletDrop world units) so the preview stays clear of
// the score. It sits on the board's root; when the scale changes it moves the board circles'
// landing targets and the next-piece label with the board. Phones are left exactly as designed.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Text;

class BoardFit : public Component {
  ORV_COMPONENT(BoardFit)

 public:
  static constexpr float PhoneAspect = 0.5625f;  // 9:16
  static constexpr float TabletAspect = 0.75f;   // 3:4
  static constexpr float TabletScale = 1.55f;
  static constexpr float TabletDrop = 0.5f;

  Ref<Text> nextSliceText;  // the label beside the preview, kept beside it
  Ref<GameObject> preview;  // the preview's spot

  void Reflect(FieldList& f) override;
  void Start() override;
  void LateUpdate() override;

  // The board's scale for a screen of this width / height.
  static float ScaleFor(float aspect);

 private:
  void Fit();
  glm::ivec2 fitted_{0, 0};
  glm::vec3 home_{0};  // the board's design position
  glm::vec2 labelHome_{0, 0};
  float labelOffset_ = 0;  // canvas units from the preview spot to the label, at scale 1
};

}  // namespace orv
