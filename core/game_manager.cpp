#include "core/game_manager.h"

#include "core/main_circle.h"
#include "engine/core/engine.h"

namespace orv {

ORV_REGISTER_COMPONENT(GameManager)
ORV_METHOD(GameManager, StartButton)

void GameManager::Awake() {
  Time::SetFixedDeltaTime(0.01f);
  Time::SetMaximumDeltaTime(0.1f);
  Time::SetMaximumParticleDeltaTime(0.03f);
}

void GameManager::Start() {}

void GameManager::StartButton() { ContinuePlaying(); }

void GameManager::ContinuePlaying() {
  gameIsOver = false;
  if (MainCircle* mc = FindObjectOfType<MainCircle>()) mc->SetEnabled(true);
}

void GameManager::EndPanelActivation() { gameIsOver = true; }

}  // namespace orv
