// FirstRunHint: until the player's first placement, a pointer glides from the centre piece to
// a board circle that takes it and taps there, under the one-line hint "Toca un círculo para
// colocar la pieza". The first placement stores the hint as done through SaveSystem, so it shows
// in one run only.
// It draws nothing while a panel is shown or a warp runs, and takes no taps.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Circle;
class MainCircle;
class RectTransform;
class Text;
class UiImage;

class FirstRunHint : public Component {
  ORV_COMPONENT(FirstRunHint)

 public:
  static constexpr std::string_view HintName = "tap";  // SaveSystem::HintDone
  static constexpr const char* HintText = "Toca un círculo para colocar la pieza";
  static constexpr float Cycle = 1.6f;     // seconds of one glide and tap
  static constexpr float HintWidth = 400;  // canvas units (of 520 and more across)
  static constexpr float HintHeight = 72;  // two lines

  void Start() override;
  void LateUpdate() override;

 private:
  bool Build();
  void Hide();
  Circle* TargetFor(GameObject* piece) const;

  Ref<MainCircle> centre_;
  Ref<GameObject> pointer_;
  Ref<GameObject> hint_;
  Ref<GameObject> piece_;  // the piece the target was chosen for
  Ref<Circle> target_;
  bool done_ = false;
  float t_ = 0;
};

}  // namespace orv
