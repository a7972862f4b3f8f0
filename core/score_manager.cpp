#include "core/score_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "areas/areas.h"
#include "areas/journey.h"
#include "core/count_up.h"
#include "core/game_manager.h"
#include "engine/core/engine.h"
#include "progress/save_system.h"
#include "sound/audio_manager.h"

namespace orv {

namespace {

Animation* AnimationOf(Text* label) { return label ? label->GetComponent<Animation>() : nullptr; }

// Every counted score change goes on to the journey, which may carry the run to the next area.
void TellJourney(int score) {
  if (Journey* journey = Journey::Instance()) journey->OnScoreChanged(score);
}

// Sums are taken in 64 bits and held at the 32-bit limits, so a huge balance or score stays huge
// instead of wrapping round.
int Saturate(long long sum) {
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ScoreManager::Reflect(FieldList& f) {
  f.Add("scoreText", scoreText);
  f.Add("tokenText", tokenText);
  f.Add("scoreTextAnim", scoreTextAnim);
  f.Add("tokenTextAnim", tokenTextAnim);
  f.Add("score", score);
}

void ScoreManager::DescribeState(StateList& state) { state.Add("tokens", SaveSystem::Tokens()); }

void ScoreManager::Start() {
  scoreTextAnim = AnimationOf(scoreText.Get());
  tokenTextAnim = AnimationOf(tokenText.Get());
  RefreshTokens();
  // Both labels roll up to a higher value; their text is always the exact one.
  CountUp::AttachTo(scoreText.Get());
  CountUp::AttachTo(tokenText.Get());
}

bool ScoreManager::GameIsOver() const {
  GameManager* gm = FindObjectOfType<GameManager>();
  return gm && gm->gameIsOver;
}

void ScoreManager::IncrementScore(int value, bool playSound) {
  if (!GameIsOver()) {
    score = Saturate(static_cast<long long>(score) +
                     static_cast<long long>(value) * Areas::Current().scoreMultiplier);
    if (scoreText) scoreText->text = std::to_string(score);
    TellJourney(score);
  }
  if (scoreTextAnim) scoreTextAnim->Play();
  if (playSound)
    if (AudioManager* audio = FindObjectOfType<AudioManager>()) audio->ScoreSound();
}

void ScoreManager::IncrementToken(int countOfToken) {
  if (!GameIsOver()) AddTokens(countOfToken, true);
}

void ScoreManager::AddTokens(int countOfToken, bool playSound) {
  SaveSystem::SetTokens(Saturate(static_cast<long long>(SaveSystem::Tokens()) + countOfToken));
  RefreshTokens();
  if (tokenTextAnim) tokenTextAnim->Play();
  if (playSound)
    if (AudioManager* audio = FindObjectOfType<AudioManager>()) audio->TokenSound();
}

void ScoreManager::DecrementToken(int decreaseValue) {
  SaveSystem::SetTokens(Saturate(static_cast<long long>(SaveSystem::Tokens()) - decreaseValue));
  RefreshTokens();
}

void ScoreManager::RefreshTokens() {
  if (tokenText) tokenText->text = std::to_string(SaveSystem::Tokens());
}

}  // namespace orv
