#include "ads/ad_manager.h"

namespace orv {

ORV_REGISTER_COMPONENT(AdManager)

void AdManager::Awake() {
  if (!admanagerInstance) admanagerInstance = this;
}

void AdManager::ShowAdmobBanner() {}

bool AdManager::ShowAdmobInterstitial() { return false; }

bool AdManager::ShowAdmobRewardVideo(std::function<void()> /*onRewarded*/) { return false; }

}  // namespace orv
