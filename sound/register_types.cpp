/*
 * Makes AudioManager known to the engine's type registry, along with those of its methods that can
 * be reached by name.
 */
#include "sound/register_types.h"

#include "engine/core/type_info.h"
#include "sound/audio_manager.h"

namespace orv {

void RegisterSoundTypes() {
  // Each string is separate from the method it stands for: renaming a method in C++ leaves its
  // registered name unchanged. The listed methods all take no arguments.
  TypeRegistry::Register<AudioManager>()
      .Method("PlayBackgroundMusic", &AudioManager::PlayBackgroundMusic)
      .Method("StopBackgroundMusic", &AudioManager::StopBackgroundMusic)
      .Method("PauseBackgroundMusic", &AudioManager::PauseBackgroundMusic)
      .Method("ResumeBackgroundMusic", &AudioManager::ResumeBackgroundMusic)
      .Method("TokenSound", &AudioManager::TokenSound)
      .Method("ScoreSound", &AudioManager::ScoreSound)
      .Method("DeathSound", &AudioManager::DeathSound)
      .Method("ButtonClickSound", &AudioManager::ButtonClickSound)
      .Method("NotEnoughTokenSound", &AudioManager::NotEnoughTokenSound)
      .Method("SkinSwitchSound", &AudioManager::SkinSwitchSound);
}

}  // namespace orv
