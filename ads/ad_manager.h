// AdManager: the game's one gateway to advertisements (banner, interstitial, rewarded).
//
// For now a placeholder with the operations the game calls: nothing is shown and no reward is
// ever earned, so a revive or reward button stays visible and does nothing. The first ad
// manager created becomes `admanagerInstance`; callers reach it only through that static.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class AdManager : public Component {
  ORV_COMPONENT(AdManager)

 public:
  // The process's ad manager; null until one exists (or once it is gone).
  static inline Ref<AdManager> admanagerInstance;

  void Awake() override;

  void ShowAdmobBanner();
  // Shows an interstitial when one is loaded (else starts loading); returns whether it showed.
  bool ShowAdmobInterstitial();
  // Shows a rewarded advertisement when one is ready and calls `onRewarded` on the main thread
  // once its reward is earned; returns false (and starts loading) when none is ready.
  bool ShowAdmobRewardVideo(std::function<void()> onRewarded);
};

}  // namespace orv
