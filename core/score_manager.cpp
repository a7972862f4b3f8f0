#include "core/score_manager.h"

#include "areas/areas.h"
#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "progress/save_system.h"

namespace orv {

ORV_REGISTER_COMPONENT(ScoreManager)

bool ScoreManager::GameIsOver() const {
  GameManager* gm = FindObjectOfType<GameManager>();
  return gm && gm->gameIsOver;
}

void ScoreManager::IncrementScore(int value, bool /*playSound*/) {
  if (!GameIsOver()) score += value * Areas::Current().scoreMultiplier;
}

void ScoreManager::IncrementToken(int countOfToken) {
  if (!GameIsOver()) AddTokens(countOfToken, true);
}

void ScoreManager::AddTokens(int countOfToken, bool /*playSound*/) {
  SaveSystem::SetTokens(SaveSystem::Tokens() + countOfToken);
}

void ScoreManager::DecrementToken(int decreaseValue) { SaveSystem::SetTokens(SaveSystem::Tokens() - decreaseValue); }

}  // namespace orv
