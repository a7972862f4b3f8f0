// ScoreManager: the run's score (times the area multiplier) and the token balance it pays into
// the saved progress. One per scene; others find it by type.
#pragma once

#include "engine/core/component.h"

namespace orv {

class ScoreManager : public Component {
  ORV_COMPONENT(ScoreManager)

 public:
  int score = 0;  // the run's score; 0 when the scene loads

  bool GameIsOver() const;

  void IncrementScore() { IncrementScore(1, true); }
  void IncrementScore(int value) { IncrementScore(value, true); }
  void IncrementScore(int value, bool playSound);
  void IncrementToken() { IncrementToken(1); }
  void IncrementToken(int countOfToken);
  void AddTokens(int countOfToken, bool playSound);
  void DecrementToken(int decreaseValue);
};

}  // namespace orv
