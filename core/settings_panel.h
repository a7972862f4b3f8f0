// SettingsPanel: the small settings panel opened from the start and pause panels. It draws over
// the panel it was opened from, which stays shown beneath it. It holds the music and effects
// volumes (sliders in steps of VolumeStep percent, stored through SaveSystem and applied to the
// mix at once), the sound switch (the game manager's AudioButton, unchanged in meaning: it only
// shows here as a switch), the vibration switch, the privacy options (the ad SDK's form, shown
// only while the consent module says they are required, as on the start panel) and the credits.
// Close (its back button, Escape, the back key) leaves the credits first, then the panel.
//
// Scene fields: panel (the panel object), settingsCard and creditsCard (the two faces of its
// content) with the title over them, musicSlider / effectsSlider with their percent labels
// musicValue / effectsValue, and soundToggle / vibrationToggle (the switch's button, with a "Track"
// child holding a "Knob").
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace orv {

class Slider;
class Text;

class SettingsPanel : public Component {
  ORV_COMPONENT(SettingsPanel)

 public:
  static constexpr int VolumeStep = 5;  // percent
  static constexpr const char* SettingsTitle = "AJUSTES";
  static constexpr const char* CreditsTitle = "CRÉDITOS";

  Ref<GameObject> panel;
  Ref<GameObject> settingsCard;
  Ref<GameObject> creditsCard;
  Ref<Text> title;  // "AJUSTES", or "CRÉDITOS" while the credits show
  Ref<Slider> musicSlider;
  Ref<Slider> effectsSlider;
  Ref<Text> musicValue;
  Ref<Text> effectsValue;
  Ref<GameObject> soundToggle;
  Ref<GameObject> vibrationToggle;

  void Reflect(FieldList& f) override;
  void Start() override;
  void LateUpdate() override;

  // ---- buttons ----
  void Open();
  void Close();
  void VibrationButton();
  void CreditsButton();
  // The sliders' onValueChanged.
  void MusicChanged();
  void EffectsChanged();

  bool shown() const;
  bool creditsShown() const;

 private:
  // Sliders, labels and switches from the store.
  void ShowStored();
  void ShowSwitch(GameObject* toggle, bool on);
};

}  // namespace orv
