#include "core/game_manager.h"

#include <algorithm>
#include <vector>

#include "ads/ad_manager.h"
#include "areas/area_selector_ui.h"
#include "areas/area_theme.h"
#include "areas/areas.h"
#include "areas/journey.h"
#include "core/circle.h"
#include "core/main_circle.h"
#include "core/score_manager.h"
#include "core/settings_panel.h"
#include "engine/core/engine.h"
#include "engine/input/app_signals.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_image.h"
#include "progress/save_system.h"
#include "progress/skin_manager.h"
#include "sound/audio_manager.h"
#include "sound/sfx.h"

namespace orv {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }

void Switch(const Ref<Text>& label, bool on) {
  if (label) label->SetEnabled(on);
}

AudioManager* Audio() { return FindObjectOfType<AudioManager>(); }

// The id of the area where this run started, under which its best score is filed: a run that
// travelled on still files its best under its first area. Without a journey, the current area.
std::string RunAreaId() {
  const std::string& id = Journey::RunAreaId();
  return id.empty() ? Areas::Current().id : id;
}

void ReloadScene() { SceneManager::LoadScene(SceneManager::ActiveSceneIndex()); }

}  // namespace

void GameManager::Reflect(FieldList& f) {
  f.Add("startPanel", startPanel);
  f.Add("endPanel", endPanel);
  f.Add("skinsPanel", skinsPanel);
  f.Add("pausedPanel", pausedPanel);
  f.Add("pauseButton", pauseButton);
  f.Add("muteImage", muteImage);
  f.Add("reviveButton", reviveButton);
  f.Add("scoreText", scoreText);
  f.Add("nextSliceText", nextSliceText);
  f.Add("highScoreText", highScoreText);
  f.Add("endScoreText", endScoreText);
  f.Add("endHighScoreText", endHighScoreText);
  f.Add("gameIsOver", gameIsOver);
  f.Add("newRecordMark", newRecordMark);
  f.Add("pauseMuteImage", pauseMuteImage);
}

void GameManager::Awake() {
  Time::SetFixedDeltaTime(0.01f);
  Time::SetMaximumDeltaTime(0.1f);
  Time::SetMaximumParticleDeltaTime(0.03f);
}

void GameManager::Start() {
  // A reloaded scene (a restart or a return home) comes in from the veil it went out under.
  if (Time::time() != Time::timeSinceLevelLoad()) StartRoutine(FadeIn());
  CallAdmobAds();
  StartPanelActivation();
  HighScoreCheck();
  AudioCheck();
  focused_ = AppSignals::Of(*engine()).focused();
  lateLoadsSeen_ = PlayerPrefs::Store().lateLoads();
}

void GameManager::Update() {
  AppSignalState& signals = AppSignals::Of(*engine());
  if (signals.TakeBack()) BackKey();
  if (signals.focused() != focused_) {
    focused_ = signals.focused();
    FocusChanged(focused_);
  }
  if (const std::uint64_t loads = PlayerPrefs::Store().lateLoads(); loads != lateLoadsSeen_) {
    lateLoadsSeen_ = loads;
    ShowStoredProgress();
  }
}

void GameManager::ShowStoredProgress() {
  if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) sm->RefreshTokens();
  if (SkinManager* shop = FindObjectOfType<SkinManager>()) shop->SkinCheck();
  // The stored sound switch wins over the one played meanwhile: the music follows it.
  if (AudioManager* audio = Audio(); audio && audio->soundIsOn != SaveSystem::SoundOn())
    AudioCheck();
  // Only the labels: the run's score is filed as usual when it ends.
  ShowBest(RunAreaId());
}

void GameManager::BackKey() {
  if (reloading_) return;  // the screen is fading out to the reload
  // A test ad or a consent form on screen takes the key first.
  if (AdManager* ads = AdManager::admanagerInstance(); ads && ads->HandleBackKey()) return;
  // The settings panel draws over the panel it was opened from.
  if (SettingsPanel* settings = FindObjectOfType<SettingsPanel>(); settings && settings->shown()) {
    settings->Close();
    return;
  }
  // The star map draws over every other panel, so it is the first to close.
  AreaSelectorUI* map = FindObjectOfType<AreaSelectorUI>();
  if (map && map->panel && map->panel->activeSelf())
    map->ClosePanel();
  else if (Shown(skinsPanel))
    SkinsBackButton();
  else if (Shown(pausedPanel))
    ResumeButton();
  else if (Shown(pauseButton) && !gameIsOver)
    PauseButton();
}

void GameManager::FocusChanged(bool focused) {
  AudioManager* audio = Audio();
  if (!focused) {
    // Not while fading out to a reload: the next scene must not start with the clock stopped.
    if (Shown(pauseButton) && !gameIsOver && !Shown(pausedPanel) && !reloading_) PauseButton();
    if (audio) audio->PauseBackgroundMusic();
    return;
  }
  const AdManager* ads = AdManager::admanagerInstance();
  if (audio && !Shown(pausedPanel) && !(ads && ads->musicTaken())) audio->ResumeBackgroundMusic();
}

// ---------------------------------------------------------------- advertisements

void GameManager::CallAdmobAds() {
  AdManager* ads = AdManager::admanagerInstance();
  if (!ads) return;
  ads->ShowAdmobBanner();
  // Both clocks agree until the scene is first reloaded (a restart or a return home).
  if (Time::time() != Time::timeSinceLevelLoad()) ads->ShowAdmobInterstitial();
}

// ---------------------------------------------------------------- panels

void GameManager::Initialize() {
  Show(pauseButton, false);
  Switch(scoreText, false);
  Switch(nextSliceText, false);
}

void GameManager::StartPanelActivation() {
  Initialize();
  Show(startPanel, true);
  Show(endPanel, false);
  Show(skinsPanel, false);
  Show(pausedPanel, false);
}

void GameManager::SkinsPanelActivation() {
  Show(startPanel, false);
  Show(skinsPanel, true);
  Show(pausedPanel, false);
}

void GameManager::PausedPanelActivation() {
  Show(startPanel, false);
  Show(endPanel, false);
  Show(skinsPanel, false);
  Show(pausedPanel, true);
}

void GameManager::ContinuePlaying() {
  gameIsOver = false;
  Switch(nextSliceText, true);
  Show(pauseButton, true);
  Switch(scoreText, true);
  Show(startPanel, false);
  Show(endPanel, false);
  if (MainCircle* centre = FindObjectOfType<MainCircle>()) centre->SetEnabled(true);
}

void GameManager::EndPanelActivation() {
  // A piece that lands during a pause can end the run; the end panel replaces the pause panel,
  // so the pause ends with it rather than leaving the clock stopped for the next run.
  if (Time::timeScale() == 0) Time::SetTimeScale(1);
  gameIsOver = true;
  Switch(nextSliceText, false);
  if (AudioManager* audio = Audio()) audio->DeathSound();
  Show(startPanel, false);
  Show(endPanel, true);
  Show(skinsPanel, false);
  Show(pausedPanel, false);
  Switch(scoreText, false);
  if (endScoreText && scoreText) endScoreText->text = scoreText->text;
  Show(pauseButton, false);
  Show(newRecordMark, false);
  HighScoreCheck();
}

// ---------------------------------------------------------------- best score

void GameManager::HighScoreCheck() {
  const std::string areaId = RunAreaId();
  ScoreManager* sm = FindObjectOfType<ScoreManager>();
  const int score = sm ? sm->score : 0;
  if (SaveSystem::SubmitScore(areaId, score) && score >= 1 && gameIsOver) {
    StartRoutine(PlayLater(std::string(Sfx::NewRecord), RecordSoundDelay));
    Show(newRecordMark, true);
  }
  ShowBest(areaId);
}

void GameManager::ShowBest(const std::string& areaId) {
  const std::string best = "BEST " + std::to_string(SaveSystem::GetHighScore(areaId));
  if (highScoreText) highScoreText->text = best;
  if (endHighScoreText) endHighScoreText->text = best;
}

// Real time, so a pause cannot hold it back; a reload ends it with this object.
Routine GameManager::PlayLater(std::string sound, float delay) {
  co_await RealSeconds(delay);
  Sfx::Play(sound, 1.0f, 1.0f);
}

// ---------------------------------------------------------------- sound switch

void GameManager::AudioCheck() {
  const bool on = SaveSystem::SoundOn();
  Show(muteImage, !on);
  Show(pauseMuteImage, !on);
  AudioManager* audio = Audio();
  if (!audio) return;
  audio->soundIsOn = on;
  if (on)
    audio->PlayBackgroundMusic();
  else
    audio->StopBackgroundMusic();
}

// ---------------------------------------------------------------- buttons

void GameManager::StartButton() {
  if (AudioManager* audio = Audio()) audio->ButtonClickSound();
  ContinuePlaying();
}

void GameManager::RestartButton() {
  if (reloading_) return;
  if (AudioManager* audio = Audio()) audio->ButtonClickSound();
  FadeThenReload();
}

void GameManager::SkinsButton() {
  SkinsPanelActivation();
  Sfx::Play(Sfx::PanelOpen, 1.0f, 1.0f);
}

void GameManager::SkinsBackButton() {
  StartPanelActivation();
  Sfx::Play(Sfx::PanelClose, 1.0f, 1.0f);
}

// The click plays before the switch: heard when turning sound off, silent when turning it on.
void GameManager::AudioButton() {
  if (AudioManager* audio = Audio()) audio->ButtonClickSound();
  SaveSystem::SetSoundOn(!SaveSystem::SoundOn());
  AudioCheck();
}

void GameManager::PauseButton() {
  Show(pauseButton, false);
  Sfx::Play(Sfx::PanelOpen, 1.0f, 1.0f);
  PausedPanelActivation();
  Switch(scoreText, false);
  // The pause panel stops the music and its resume starts the loop again from the top; only the
  // breaks the player did not choose (a lost window, an ad) hold it where it was.
  if (AudioManager* audio = Audio()) audio->StopBackgroundMusic();
  Time::SetTimeScale(0);
}

void GameManager::ResumeButton() {
  Time::SetTimeScale(1);
  Sfx::Play(Sfx::PanelClose, 1.0f, 1.0f);
  if (AudioManager* audio = Audio()) audio->PlayBackgroundMusic();
  Switch(scoreText, true);
  Show(pauseButton, true);
  Show(pausedPanel, false);
}

// The pause panel stays up, the clock stopped, while the screen fades; then the resume (the
// clock back to 1, the music as the sound switch says) and the reload come in one step.
void GameManager::HomeButton() {
  if (reloading_) return;
  resumeBeforeReload_ = true;
  FadeThenReload();
}

void GameManager::FadeThenReload() {
  reloading_ = true;
  StartRoutine(FadeOutAndReload());
}

namespace {

const Color VeilColour{0.02f, 0.03f, 0.09f, 1.0f};  // the panels' backdrop

// A full-screen veil over everything on the game canvas that takes every tap; null without one.
UiImage* MakeVeil(float alpha) {
  Canvas* canvas = AreaTheme::GameCanvas();
  if (!canvas) return nullptr;
  Color c = VeilColour;
  c.a = alpha;
  UiImage* veil =
      MakeImage("ReloadVeil", canvas->transform(), FillParent, {.color = c, .raycastTarget = true});
  veil->transform()->SetAsLastSibling();
  return veil;
}

float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

}  // namespace

// Real time: a restart from a paused state must fade all the same. The veil goes with the scene.
Routine GameManager::FadeOutAndReload() {
  UiImage* veil = MakeVeil(0);
  Ref<GameObject> go = veil ? veil->gameObject() : nullptr;
  for (float t = 0; veil && t < ReloadFade; t += Time::unscaledDeltaTime()) {
    if (!go) break;
    veil->color.a = Smooth(t / ReloadFade);
    co_await NextFrame();
  }
  if (resumeBeforeReload_) ResumeButton();
  ReloadScene();
}

Routine GameManager::FadeIn() {
  UiImage* veil = MakeVeil(1);
  if (!veil) co_return;
  Ref<GameObject> go = veil->gameObject();
  // Taps pass once the scene shows through.
  veil->raycastTarget = false;
  for (float t = 0; t < ReloadFadeIn; t += Time::unscaledDeltaTime()) {
    if (!go) co_return;
    veil->color.a = 1 - Smooth(t / ReloadFadeIn);
    co_await NextFrame();
  }
  if (go) Destroy(go.Get());
}

// With no rewarded advertisement ready nothing changes; the player may try again later.
void GameManager::Revive() {
  AdManager* ads = AdManager::admanagerInstance();
  if (!ads) return;
  const Ref<GameManager> self = this;
  ads->ShowAdmobRewardVideo([self] {
    if (GameManager* gm = self.Get()) gm->ReviveAfterReward();
  });
}

void GameManager::ReviveAfterReward() {
  Sfx::Play(Sfx::Revive, 1.0f, 1.0f);
  Show(endPanel, false);
  Show(reviveButton, false);
  Show(pauseButton, true);
  Switch(scoreText, true);
  gameIsOver = false;

  struct Entry {
    Circle* circle;
    long taken;
  };
  std::vector<Entry> circles;
  for (GameObject* go : GameObject::FindGameObjectsWithTag("Circle"))
    if (auto* c = go->GetComponent<Circle>())
      circles.push_back({c, std::count(c->isEmpty.begin(), c->isEmpty.end(), false)});
  // Fullest first; equal counts keep the scene's order.
  std::stable_sort(circles.begin(), circles.end(),
                   [](const Entry& a, const Entry& b) { return a.taken > b.taken; });
  for (std::size_t i = 0; i < circles.size() && i < 3; ++i) circles[i].circle->ResetSlices(false);
}

}  // namespace orv
