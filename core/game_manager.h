// GameManager: runs a run from the scene load to the next reload: the engine's timing, the
// advertisements, the panels, play, pause, game over with the best score, one revive, the sound
// switch, restart and home. One per scene; others find it by type.
//
// "Shown" / "hidden" below make a scene object active or inactive; a label "on" / "off" enables
// or disables its Text component. The play display is the score label, the next-piece label and
// the pause button.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace orv {

class GameManager : public Component {
  ORV_COMPONENT(GameManager)

 public:
  static constexpr float RecordSoundDelay = 1.2f;  // real seconds after the end panel shows
  // Restart and home fade the screen out over ReloadFade seconds of real time before the scene
  // reloads, and a reloaded scene fades in from that colour over ReloadFadeIn seconds (under an
  // interstitial, which fades in on its own canvas).
  static constexpr float ReloadFade = 0.25f;
  static constexpr float ReloadFadeIn = 0.3f;

  Ref<GameObject> startPanel;
  Ref<GameObject> endPanel;
  Ref<GameObject> skinsPanel;
  Ref<GameObject> pausedPanel;
  Ref<GameObject> pauseButton;   // on the play display
  Ref<GameObject> muteImage;     // shown while sound is off
  Ref<GameObject> reviveButton;  // on the end panel; hidden once a revive was used
  Ref<Text> scoreText;           // the same label as the score manager's
  Ref<Text> nextSliceText;       // goes with the next-piece preview
  Ref<Text> highScoreText;       // the best score on the start panel
  Ref<Text> endScoreText;
  Ref<Text> endHighScoreText;
  bool gameIsOver = false;         // true from the game over until play resumes
  Ref<GameObject> newRecordMark;   // "¡NUEVO RÉCORD!" on the end panel, shown for a new best
  Ref<GameObject> pauseMuteImage;  // the mute mark of the pause panel's sound switch

  void Reflect(FieldList& f) override;
  // Sets the engine's timing before any component starts.
  void Awake() override;
  void Start() override;
  // The back key and the window's focus (AppSignals).
  void Update() override;

  // ---- buttons ----
  void StartButton();
  void RestartButton();
  void SkinsButton();
  void SkinsBackButton();
  void AudioButton();
  void PauseButton();
  void ResumeButton();
  void HomeButton();
  void Revive();
  // Escape / Android back: closes the top panel (the star map first), or pauses a run in play.
  void BackKey();

  // ---- flow ----
  void CallAdmobAds();
  void Initialize();
  void StartPanelActivation();
  // The board is full: the run ends (the current piece and the board stay as they are).
  void EndPanelActivation();
  void SkinsPanelActivation();
  void PausedPanelActivation();
  // Whether a restart or home is fading out to the reload.
  bool reloading() const { return reloading_; }
  // Files the score under the run's starting area and shows that area's best.
  void HighScoreCheck();
  void AudioCheck();
  // Shows the play display and lets the centre circle play.
  void ContinuePlaying();

  // The reward of the revive's advertisement: clears the three fullest circles without scoring
  // and lets play go on. Public so the reward path can be driven without an advertisement.
  void ReviveAfterReward();

 private:
  Routine PlayLater(std::string sound, float delay);
  // The veil over the game canvas: fades out and reloads, or fades a reloaded scene in.
  void FadeThenReload();
  Routine FadeOutAndReload();
  Routine FadeIn();
  bool reloading_ = false;
  bool resumeBeforeReload_ = false;  // home: the resume comes with the reload
  // Losing the window pauses a run in play and holds the music; regaining it lets the music go
  // on unless the game sits paused or a full-screen ad still holds it.
  void FocusChanged(bool focused);
  bool focused_ = true;
  // A store loaded late (it was locked at start) changes what the labels, the shop's locks and
  // the sound switch show; they are shown again from the store.
  void ShowStoredProgress();
  std::uint64_t lateLoadsSeen_ = 0;
  // The stored best of `areaId` on the play and end labels.
  void ShowBest(const std::string& areaId);
};

}  // namespace orv
