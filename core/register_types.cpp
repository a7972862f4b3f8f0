/*
 * Enters the component classes of the core folder into the engine's TypeRegistry, one Register
 * call per class. Nothing is registered until RegisterGameCoreTypes runs, so it has to come before
 * anything that looks these classes up in the registry. GameManager and SettingsPanel also chain
 * Method calls, which tie a text name to a member function.
 */
#include "core/register_types.h"

#include "core/board_fit.h"
#include "core/breathe.h"
#include "core/circle.h"
#include "core/count_up.h"
#include "core/first_run_hint.h"
#include "core/fit_to_label.h"
#include "core/game_manager.h"
#include "core/idle_life.h"
#include "core/main_circle.h"
#include "core/panel_presenter.h"
#include "core/play_feedback.h"
#include "core/play_tips.h"
#include "core/safe_area.h"
#include "core/score_manager.h"
#include "core/settings_panel.h"
#include "core/slice.h"
#include "engine/core/type_info.h"

namespace orv {

void RegisterGameCoreTypes() {
  TypeRegistry::Register<BoardFit>();
  TypeRegistry::Register<Breathe>();
  TypeRegistry::Register<Circle>();
  TypeRegistry::Register<CountUp>();
  TypeRegistry::Register<FirstRunHint>();
  TypeRegistry::Register<FitToLabel>();
  // The text name and the member pointer are independent: renaming a method in C++ stops this from
  // compiling until the pointer is updated, but a mistyped or changed string still compiles.
  TypeRegistry::Register<GameManager>()
      .Method("StartButton", &GameManager::StartButton)
      .Method("RestartButton", &GameManager::RestartButton)
      .Method("SkinsButton", &GameManager::SkinsButton)
      .Method("SkinsBackButton", &GameManager::SkinsBackButton)
      .Method("AudioButton", &GameManager::AudioButton)
      .Method("PauseButton", &GameManager::PauseButton)
      .Method("ResumeButton", &GameManager::ResumeButton)
      .Method("HomeButton", &GameManager::HomeButton)
      .Method("Revive", &GameManager::Revive);
  TypeRegistry::Register<IdleLife>();
  TypeRegistry::Register<MainCircle>();
  TypeRegistry::Register<PanelPresenter>();
  TypeRegistry::Register<PlayFeedback>();
  TypeRegistry::Register<PlayTips>();
  TypeRegistry::Register<SafeArea>();
  TypeRegistry::Register<ScoreManager>();
  // These names are chained on SettingsPanel's own registration, so they are bound to its members
  // and not to GameManager's.
  TypeRegistry::Register<SettingsPanel>()
      .Method("Open", &SettingsPanel::Open)
      .Method("Close", &SettingsPanel::Close)
      .Method("VibrationButton", &SettingsPanel::VibrationButton)
      .Method("CreditsButton", &SettingsPanel::CreditsButton)
      .Method("MusicChanged", &SettingsPanel::MusicChanged)
      .Method("EffectsChanged", &SettingsPanel::EffectsChanged);
  TypeRegistry::Register<Slice>();
}

}  // namespace orv
