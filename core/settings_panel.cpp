/*
 * Paints the settings controls from SaveSystem and writes the player's changes back to it. The
 * store is the reference: ShowStored fills sliders, labels and switches at start and before each
 * opening, while the change handlers store a new value first and then show and sound it. Which
 * face is open is read from the objects' own active flags, so Open, Close and CreditsButton work
 * by switching the cards and the panel and keep no state of their own.
 */
#include "core/settings_panel.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "progress/save_system.h"
#include "progress/vibration.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv {

namespace {

const Color SwitchOn{0.18f, 0.78f, 0.45f, 1.0f};
const Color SwitchOff{1.0f, 1.0f, 1.0f, 0.16f};

bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }

void SetActive(const Ref<GameObject>& go, bool on) {
  // A missing object is ignored, and one already in the wanted state gets no second activation
  // call.
  if (go && go->activeSelf() != on) go->SetActive(on);
}

int Percent(const Slider* slider) {
  // Rounds because the float product can fall a hair short: a result just under 35 must give 35,
  // where a plain cast would give 34.
  return static_cast<int>(std::lround(slider->value() * SaveSystem::FullVolume));
}

float Fraction(int percent) {
  // Both sides become floats first; an integer division would give 0 for every volume below the
  // full one.
  return static_cast<float>(percent) / static_cast<float>(SaveSystem::FullVolume);
}

void ShowTitle(const Ref<Text>& label, const char* text) {
  if (Text* t = label.Get()) t->text = text;
}

void ShowPercent(const Ref<Text>& label, int percent) {
  if (Text* t = label.Get()) {
    std::string s = std::to_string(percent) + " %";
    if (t->text != s) t->text = std::move(s);
  }
}

}  // namespace

void SettingsPanel::Reflect(FieldList& f) {
  f.Add("panel", panel);
  f.Add("settingsCard", settingsCard);
  f.Add("creditsCard", creditsCard);
  f.Add("title", title);
  f.Add("musicSlider", musicSlider);
  f.Add("effectsSlider", effectsSlider);
  f.Add("musicValue", musicValue);
  f.Add("effectsValue", effectsValue);
  f.Add("soundToggle", soundToggle);
  f.Add("vibrationToggle", vibrationToggle);
}

void SettingsPanel::Start() {
  // The step is a fraction of the slider's range: 5 percent against a full volume of 100 would be
  // 0.05.
  for (Slider* s : {musicSlider.Get(), effectsSlider.Get()})
    if (s) s->step = static_cast<float>(VolumeStep) / static_cast<float>(SaveSystem::FullVolume);
  ShowStored();
}

bool SettingsPanel::shown() const { return Active(panel); }
// The credits card's flag speaks for that card alone, so the panel must be active as well.
bool SettingsPanel::creditsShown() const { return shown() && Active(creditsCard); }

void SettingsPanel::ShowStored() {
  // Set without notifying, since a notification would run the change handlers and EffectsChanged
  // would click whenever the panel opens.
  if (Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(Fraction(SaveSystem::MusicVolume()));
  if (Slider* s = effectsSlider.Get())
    s->SetValueWithoutNotify(Fraction(SaveSystem::EffectsVolume()));
  ShowPercent(musicValue, SaveSystem::MusicVolume());
  ShowPercent(effectsValue, SaveSystem::EffectsVolume());
  ShowSwitch(soundToggle.Get(), SaveSystem::SoundOn());
  ShowSwitch(vibrationToggle.Get(), SaveSystem::VibrationOn());
}

void SettingsPanel::ShowSwitch(GameObject* toggle, bool on) {
  if (!toggle) return;
  Transform* track = toggle->transform()->Find("Track");
  if (!track) return;
  if (auto* image = track->GetComponent<UiImage>()) image->color = on ? SwitchOn : SwitchOff;
  Transform* knob = track->Find("Knob");
  if (auto* rt = RectTransform::Of(knob)) {
    const float x = on ? 1.0f : 0.0f;
    // Both anchors go to the chosen end of the track and the offset points inwards, so the knob
    // keeps 26 units from that end at any track width. On a track 120 wide it sits at 94 when on
    // and at 26 when off.
    rt->SetAnchorMin({x, 0.5f});
    rt->SetAnchorMax({x, 0.5f});
    rt->SetAnchoredPosition({on ? -26.0f : 26.0f, 0});
  }
}

// The sound switch is the game manager's button; it is shown here as the store says, so a
// change made anywhere (the pause panel's switch, a late-loaded store) shows too.
void SettingsPanel::LateUpdate() {
  if (!shown()) return;
  ShowSwitch(soundToggle.Get(), SaveSystem::SoundOn());
}

void SettingsPanel::Open() {
  if (!panel) return;
  // Filled while the panel is still hidden, so it appears with the stored values.
  ShowStored();
  SetActive(settingsCard, true);
  SetActive(creditsCard, false);
  ShowTitle(title, SettingsTitle);
  // Over whichever panel it was opened from.
  panel->transform()->SetAsLastSibling();
  SetActive(panel, true);
  Sfx::Play(Sfx::PanelOpen, 1.0f, 1.0f);
}

void SettingsPanel::Close() {
  if (!shown()) return;
  Sfx::Play(Sfx::PanelClose, 1.0f, 1.0f);
  // From the credits this only turns back to the settings card; the early return keeps the panel
  // open until the next call.
  if (Active(creditsCard)) {
    SetActive(creditsCard, false);
    SetActive(settingsCard, true);
    ShowTitle(title, SettingsTitle);
    return;
  }
  SetActive(panel, false);
}

void SettingsPanel::CreditsButton() {
  if (!shown()) return;
  Sfx::Play(Sfx::PanelOpen, 1.0f, 1.0f);
  SetActive(settingsCard, false);
  SetActive(creditsCard, true);
  ShowTitle(title, CreditsTitle);
}

void SettingsPanel::VibrationButton() {
  const bool on = !SaveSystem::VibrationOn();
  SaveSystem::SetVibrationOn(on);
  ShowSwitch(vibrationToggle.Get(), on);
  if (AudioManager* audio = FindObjectOfType<AudioManager>()) audio->ButtonClickSound();
  // Turning it on is felt at once, so the player knows it works.
  if (on) Vibration::Clear(1);
}

void SettingsPanel::MusicChanged() {
  const Slider* s = musicSlider.Get();
  if (!s) return;
  const int percent = Percent(s);
  // Stored before ApplyMusicVolume, which is given no value here. An unchanged percent is not
  // written again.
  if (percent != SaveSystem::MusicVolume()) SaveSystem::SetMusicVolume(percent);
  ShowPercent(musicValue, percent);
  if (AudioManager* audio = FindObjectOfType<AudioManager>()) audio->ApplyMusicVolume();
}

void SettingsPanel::EffectsChanged() {
  const Slider* s = effectsSlider.Get();
  if (!s) return;
  const int percent = Percent(s);
  // The new volume must be in the store before the click below is played.
  if (percent != SaveSystem::EffectsVolume()) SaveSystem::SetEffectsVolume(percent);
  ShowPercent(effectsValue, percent);
  // A tick at the new volume, so the player hears where it is.
  if (AudioManager* audio = FindObjectOfType<AudioManager>()) audio->ButtonClickSound();
}

}  // namespace orv
