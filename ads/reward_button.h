// RewardButton: a UI button that pays tokens for watching a rewarded ad. Its second child's
// label shows the amount ("+5"); a tap asks the ad manager for a rewarded ad, and when the
// reward is earned the tokens are added and stored and "sfx_reward" plays.
#pragma once

#include "engine/core/component.h"

namespace orv {

class RewardButton : public Component {
  ORV_COMPONENT(RewardButton)

 public:
  int rewardCount = 5;  // tokens one watched ad pays

  void Reflect(FieldList& f) override;
  void Start() override;

  // Bound to the button's click in the scene.
  void ShowRewardVideo();
  // The reward action: runs on the main thread once the reward is earned.
  void AddReward();
};

}  // namespace orv
