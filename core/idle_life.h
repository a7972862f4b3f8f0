// IdleLife: a screen that waits for the player is not quite still. The play button and the
// current piece in the centre breathe, a few per cent in scale over a slow period, in real time;
// the piece stops as soon as it is sent (its flight and landing own its scale then).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class GameManager;
class MainCircle;

class IdleLife : public Component {
  ORV_COMPONENT(IdleLife)

 public:
  static constexpr float Period = 1.8f;  // seconds of one breath
  static constexpr float ButtonAmplitude = 0.035f;
  static constexpr float PieceAmplitude = 0.045f;

  Ref<GameObject> playButton;

  void Reflect(FieldList& f) override;
  void Start() override;
  void LateUpdate() override;

 private:
  Ref<MainCircle> centre_;
  Ref<GameManager> gm_;
  Ref<GameObject> piece_;  // the piece whose rest scale is `pieceScale_`
  glm::vec3 pieceScale_{1};
  float t_ = 0;
};

}  // namespace orv
