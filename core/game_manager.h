// GameManager: runs a run from the scene load to the next reload: panels, play, pause, game
// over, revive, the sound switch. One per scene; others find it by type.
#pragma once

#include "engine/core/component.h"

namespace orv {

class GameManager : public Component {
  ORV_COMPONENT(GameManager)

 public:
  bool gameIsOver = false;  // true from the game over until play resumes

  void Awake() override;
  void Start() override;

  void StartButton();
  void ContinuePlaying();
  void EndPanelActivation();
};

}  // namespace orv
