// PrivacyOptionsButton: shows `button` (the privacy-settings entry of a panel) only while the
// consent module says privacy options are required here, and opens the privacy-options form
// when it is clicked. It sits on the panel, not on the button, so it can show the button again.
// The consent module's answer arrives some time after start-up, so it is looked at every frame.
#pragma once

#include "engine/core/component.h"

namespace orv {

class PrivacyOptionsButton : public Component {
  ORV_COMPONENT(PrivacyOptionsButton)

 public:
  Ref<GameObject> button;

  void Reflect(FieldList& f) override;
  void Update() override;
  // Bound to the button's click.
  void ShowPrivacyOptions();
};

}  // namespace orv
