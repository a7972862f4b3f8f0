#include "ads/reward_button.h"

#include <string>

#include "ads/ad_manager.h"
#include "core/score_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "sound/sfx.h"

namespace orv {

void RewardButton::Reflect(FieldList& f) { f.Add("rewardCount", rewardCount); }

void RewardButton::Start() {
  GameObject* go = gameObject();
  if (go->childCount() < 2) return;
  if (auto* label = go->child(1)->GetComponent<Text>())
    label->text = "+" + std::to_string(rewardCount);
}

void RewardButton::ShowRewardVideo() {
  AdManager* ads = AdManager::admanagerInstance();
  if (!ads) return;  // no ad manager: nothing to watch
  // Held by handle: a reward that arrives after a scene reload finds this button gone.
  const Ref<RewardButton> self = this;
  ads->ShowAdmobRewardVideo([self] {
    if (RewardButton* button = self.Get()) button->AddReward();
  });
}

void RewardButton::AddReward() {
  if (auto* score = FindObjectOfType<ScoreManager>()) score->AddTokens(rewardCount, false);
  Sfx::Play(Sfx::Reward, 1.0f, 1.0f);
}

}  // namespace orv
