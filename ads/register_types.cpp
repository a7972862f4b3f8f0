/*
 * Registers the four ad components with the type registry, along with the methods that can be
 * found by name; each of those takes no argument and returns nothing.
 */
#include "ads/register_types.h"

#include "ads/ad_manager.h"
#include "ads/privacy_options_button.h"
#include "ads/reward_button.h"
#include "ads/test_ad_overlay.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterAdsTypes() {
  // The name strings stand apart from the method pointers, so renaming a method in C++ does not
  // change the name it is registered under.
  TypeRegistry::Register<AdManager>()
      .Method("ShowAdmobBanner", &AdManager::ShowAdmobBanner)
      .Method("HideAdmobBanner", &AdManager::HideAdmobBanner)
      .Method("ShowPrivacyOptions", &AdManager::ShowPrivacyOptions);
  TypeRegistry::Register<PrivacyOptionsButton>().Method("ShowPrivacyOptions",
                                                        &PrivacyOptionsButton::ShowPrivacyOptions);
  TypeRegistry::Register<RewardButton>()
      .Method("ShowRewardVideo", &RewardButton::ShowRewardVideo)
      .Method("AddReward", &RewardButton::AddReward);
  TypeRegistry::Register<TestAdOverlay>()
      .Method("CloseCard", &TestAdOverlay::CloseCard)
      .Method("AcceptConsent", &TestAdOverlay::AcceptConsent)
      .Method("RejectConsent", &TestAdOverlay::RejectConsent);
}

}  // namespace orv
