/*
 * Polls the ad manager each frame and switches the button only when its state differs, counting a
 * missing manager as not required; a click goes to the same manager.
 */
#include "ads/privacy_options_button.h"

#include "ads/ad_manager.h"
#include "engine/core/game_object.h"

namespace orv {

void PrivacyOptionsButton::Reflect(FieldList& f) { f.Add("button", button); }

void PrivacyOptionsButton::Update() {
  AdManager* ads = AdManager::admanagerInstance();
  const bool required = ads && ads->PrivacyOptionsRequired();
  if (GameObject* go = button.Get(); go && go->activeSelf() != required) go->SetActive(required);
}

void PrivacyOptionsButton::ShowPrivacyOptions() {
  if (AdManager* ads = AdManager::admanagerInstance()) ads->ShowPrivacyOptions();
}

}  // namespace orv
