// ScoreManager: the run's score (times the area multiplier) and the token balance it pays into
// the saved progress. One per scene; others find it by type.
//
// Points scored after the game over are not counted, but the score label still pulses and the
// tick still plays. The token balance lives only in SaveSystem::Tokens (stored at once, never
// below 0); this component keeps no copy. The score label keeps its scene text until the first
// point.
#pragma once

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace orv {

class ScoreManager : public Component {
  ORV_COMPONENT(ScoreManager)

 public:
  Ref<Text> scoreText;           // the score label (the game manager's score label too)
  Ref<Text> tokenText;           // the token balance label
  Ref<Animation> scoreTextAnim;  // found at start on the score label's object
  Ref<Animation> tokenTextAnim;  // found at start on the token label's object
  int score = 0;                 // the run's score; 0 when the scene loads

  void Reflect(FieldList& f) override;
  void DescribeState(StateList& state) override;
  void Start() override;

  // The scene's game manager says the run is over (read on every call).
  bool GameIsOver() const;

  void IncrementScore() { IncrementScore(1, true); }
  void IncrementScore(int value) { IncrementScore(value, true); }
  void IncrementScore(int value, bool playSound);
  // Pays during play only; nothing after the game over.
  void IncrementToken() { IncrementToken(1); }
  void IncrementToken(int countOfToken);
  // Pays at any time (a rewarded advertisement after the game over is paid).
  void AddTokens(int countOfToken, bool playSound);
  // Spends tokens; the stored balance never drops below 0. No animation, no sound.
  void DecrementToken(int decreaseValue);
  // Shows the stored balance on the token label.
  void RefreshTokens();
};

}  // namespace orv
